// An S-expression dump of a flat tree, for tests and debugging.
#pragma once

#include <string>

#include "tree/tree.h"

namespace vl {

// `(Kind child ...)`; a node without children shows its tokens' text:
// `(TypeReference (Lifetime 'a) (TypePath (Path (PathSegment (Ident T)))))`.
auto dump(const Tree& tree, NodeId n) -> std::string;
// Every root of the tree, separated by spaces.
auto dump(const Tree& tree) -> std::string;

}  // namespace vl
