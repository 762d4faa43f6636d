// The one instantiation of the nodes many units copy, move, destroy or
// compare: the roots of the node families, their boxes, and paths,
// attributes, generics, fields and variants.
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
VL_DEFINE_NODE(Path)
VL_DEFINE_NODE(Attribute)
VL_DEFINE_NODE(Generics)
VL_DEFINE_NODE(Field)
VL_DEFINE_NODE(Variant)

template class Box<Type>;
template class Box<Expr>;
template class Box<Pat>;

}  // namespace vl
