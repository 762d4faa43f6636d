// Printing a subtree back to tokens: the tokens it covers, each input token
// copied with its span, with a substitution applied as they are written.
#pragma once

#include "tokens/token_stream.h"
#include "tree/tree.h"

namespace vl {

// What is written in place of a lifetime or a type path. Each hook either
// writes the replacement to `out` and returns true, or returns false to
// have the node printed as it stands (a type path then printed with the
// substitution applied inside it). A replaced node is not descended into.
class Substitution {
 public:
  virtual ~Substitution() = default;
  virtual auto lifetime(const Tree& tree, NodeId n, TokenStream& out) const -> bool;
  virtual auto type_path(const Tree& tree, NodeId n, TokenStream& out) const -> bool;
};

// Writes node `n`'s tokens to `out`. Punctuation stands alone unless the
// parser read it as part of a multi-character operator (or it is a
// lifetime's apostrophe); an invisible group's delimiters are written only
// where the parser took the group as a node; a float literal read as two
// field indices (`t.0.0`) is written as `0 . 0`. Tokens inside a macro's or
// an attribute's arguments are copied as they stand, spacing included, and
// are never substituted.
void print(const Tree& tree, NodeId n, TokenStream& out, const Substitution* subst = nullptr);
// The same for the nodes [first, last) of one parent, in order.
void print_range(const Tree& tree, NodeId first, NodeId last, TokenStream& out,
                 const Substitution* subst = nullptr);

}  // namespace vl
