/*
 * Reads markers out of attributes by running a small parser over each attribute's delimited
 * arguments. One query looks for a lone word, the other collects names from lists; both pass over
 * attributes with other kinds of arguments.
 */
#include "lib/attrs.h"

#include <algorithm>
#include <optional>

#include "parse/parse_stream.h"
#include "syntax/syntax.h"

namespace vl {
namespace {

// An identifier token that is no 2021 keyword and not `_`; raw identifiers
// keep their `r#` in the text.
auto parse_word(ParseStream& in) -> std::optional<Ident> {
  if (!in.peek_any_ident()) {
    return std::nullopt;
  }
  Parsed<Ident> id = in.parse_any_ident();
  if (!id.ok() || is_keyword_2021(id.value().text)) {
    return std::nullopt;
  }
  return std::move(id).value();
}

// The pointer refers into `attr`, so it is good only as long as the attribute is; null means the
// arguments are not delimited.
auto delimited_args(const Attribute& attr) -> const TokenStream* {
  return attr.args.kind == AttrArgs::Kind::Delimited ? &attr.args.tokens : nullptr;
}

// `A, B, C` with an optional trailing comma, possibly empty.
auto parse_word_list(ParseStream& in, MayBorrowSet& into) -> bool {
  // After a comma the loop test runs again, which is what admits a trailing comma. `A B` fails at
  // the missing comma, and `A,,B` fails where a second word is expected.
  while (!in.is_empty()) {
    std::optional<Ident> word = parse_word(in);
    if (!word) {
      return false;
    }
    into.emplace_back(word->text.view());
    if (in.is_empty()) {
      break;
    }
    if (!in.eat_punct(',')) {
      return false;
    }
  }
  return true;
}

// The delimited group right after `may_borrow` when the arguments are
// exactly `may_borrow(...)` (any delimiters); nullopt for any other shape.
auto may_borrow_list(const TokenStream& args) -> std::optional<ParseStream> {
  ParseStream in(args);
  if (in.ident_text_ahead(0) != "may_borrow") {
    return std::nullopt;
  }
  (void)in.parse_any_ident();
  const Token* next = in.token_ahead(0);
  // A group with `Delim::None` has no written delimiters and does not count as a list.
  if (next == nullptr || next->kind != TokenKind::Open || next->delim == Delim::None) {
    return std::nullopt;
  }
  Parsed<std::pair<ParseStream, GroupSpans>> group = in.parse_group(next->delim);
  // Tokens after the group make it another shape, so `may_borrow(A), x` is passed over and not
  // reported as an error.
  if (!group.ok() || !in.is_empty()) {
    return std::nullopt;
  }
  return std::move(group).value().first;
}

}  // namespace

auto has_attr(const std::vector<Attribute>& attrs, std::string_view name) -> bool {
  for (const Attribute& attr : attrs) {
    const TokenStream* args = delimited_args(attr);
    if (args == nullptr) {
      continue;
    }
    ParseStream in(*args);
    std::optional<Ident> word = parse_word(in);
    // The stream must be used up after the word: `clone` matches, `clone, x` does not.
    if (word && in.is_empty() && word->text == name) {
      return true;
    }
  }
  return false;
}

auto get_may_borrow_attr(const std::vector<Attribute>& attrs) -> OneOf<MayBorrowSet, Span> {
  MayBorrowSet set;
  for (const Attribute& attr : attrs) {
    const TokenStream* args = delimited_args(attr);
    if (args == nullptr) {
      continue;
    }
    std::optional<ParseStream> list = may_borrow_list(*args);
    if (!list) {
      continue;
    }
    // Names read before the bad token are already in `set`, but the early return discards the
    // whole set.
    if (!parse_word_list(*list, set)) {
      return attr.pound_token;
    }
  }
  if (set.size() > 1) {
    // `std::unique` drops only equal neighbours, so the sort must come first.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
  }
  return set;
}

}  // namespace vl
