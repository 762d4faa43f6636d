// The one instantiation of the recursive node families: their roots' copy,
// move, destruction and comparison, and their boxes.
#include "syntax/syntax.h"

namespace vl {

VL_DEFINE_KIND_NODE(Type)
VL_DEFINE_KIND_NODE(Expr)
VL_DEFINE_KIND_NODE(Pat)
VL_DEFINE_KIND_NODE(GenericArgument)
VL_DEFINE_KIND_NODE(TypeParamBound)
VL_DEFINE_KIND_NODE(PathArguments)
VL_DEFINE_KIND_NODE(GenericParam)
VL_DEFINE_KIND_NODE(WherePredicate)
VL_DEFINE_KIND_NODE(Stmt)

template class Box<Type>;
template class Box<Expr>;
template class Box<Pat>;

}  // namespace vl
