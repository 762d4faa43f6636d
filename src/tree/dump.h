// An S-expression dump of a flat tree, and the kinds' names, for the tools,
// the tests and debugging (the derive's own build leaves them out).
#pragma once

#include <string>
#include <string_view>

#include "tree/tree.h"

namespace vl {

// The kind's name as the dump writes it.
auto kind_name(NodeKind kind) -> std::string_view;

// `(Kind child ...)`; a node without children shows its tokens' text:
// `(TypeReference (Lifetime 'a) (TypePath (Path (PathSegment (Ident T)))))`.
auto dump(const Tree& tree, NodeId n) -> std::string;
// Every root of the tree, separated by spaces.
auto dump(const Tree& tree) -> std::string;

}  // namespace vl
