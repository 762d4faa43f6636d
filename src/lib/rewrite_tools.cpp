// A field type printed with one substitution, for the tools and the tests;
// the derive passes the substitutions to the printer itself, and its build
// leaves this file out.
#include <utility>

#include "lib/rewrite.h"
#include "tree/print.h"

namespace vl {

void replace_lifetime(const Tree& tree, NodeId ty, Lifetime lifetime, TokenStream& out) {
  ReplaceLifetime subst(std::move(lifetime));
  subst.print_type(tree, ty, out);
}

void replace_lifetime_and_type(const Tree& tree, NodeId ty, Lifetime lifetime,
                               const ParamMap& param_map, TokenStream& out) {
  ReplaceLifetimeAndTy subst(std::move(lifetime), param_map);
  subst.print_type(tree, ty, out);
}

}  // namespace vl
