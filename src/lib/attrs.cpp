#include "lib/attrs.h"

#include <algorithm>
#include <optional>

#include "parse/parse_stream.h"
#include "tree/views.h"

namespace vl {
namespace {

// An identifier token that is no 2021 keyword and not `_`; raw identifiers
// keep their `r#` in the text.
auto parse_word(ParseStream& in) -> std::optional<std::string_view> {
  if (!in.peek_any_ident()) {
    return std::nullopt;
  }
  uint32_t at = in.index_ahead(0);
  in.advance_past(at + 1);
  std::string_view text = in.stream().text_of(at);
  if (is_keyword_2021(text)) {
    return std::nullopt;
  }
  return text;
}

// The tokens inside an attribute's delimited arguments, or nullopt for an
// attribute of another form.
auto delimited_args(const Tree& tree, NodeId attr) -> std::optional<ParseStream> {
  AttributeRef a{{&tree, attr}};
  if (a.args_kind() != AttrArgsKind::Delimited) {
    return std::nullopt;
  }
  const Node& group = tree.node(a.args_tokens());
  return ParseStream(tree.tokens(), a.args_inner_begin(), a.args_inner_end(),
                     tree.token(group.token_end - 1).span);
}

// `A, B, C` with an optional trailing comma, possibly empty.
auto parse_word_list(ParseStream& in, MayBorrowSet& into) -> bool {
  while (!in.is_empty()) {
    std::optional<std::string_view> word = parse_word(in);
    if (!word) {
      return false;
    }
    into.add(*word);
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
auto may_borrow_list(ParseStream in) -> std::optional<ParseStream> {
  if (in.ident_text_ahead(0) != "may_borrow") {
    return std::nullopt;
  }
  in.advance_past(in.index_ahead(0) + 1);
  const Token* next = in.token_ahead(0);
  if (next == nullptr || next->kind != TokenKind::Open || next->delim == Delim::None) {
    return std::nullopt;
  }
  Parsed<std::pair<ParseStream, GroupSpans>> group = in.parse_group(next->delim);
  if (!group.ok() || !in.is_empty()) {
    return std::nullopt;
  }
  return std::move(group).value().first;
}

}  // namespace

auto MayBorrowSet::contains(std::string_view name) const -> bool {
  return !names_.empty() && std::binary_search(names_.begin(), names_.end(), name);
}

void MayBorrowSet::finish() {
  if (names_.size() > 1) {
    std::sort(names_.begin(), names_.end());
    std::string_view* last = std::unique(names_.begin(), names_.end());
    while (names_.end() != last) {
      names_.pop_back();
    }
  }
}

auto has_attr(const Tree& tree, Tree::Children attrs, std::string_view name) -> bool {
  for (NodeId attr : attrs) {
    std::optional<ParseStream> in = delimited_args(tree, attr);
    if (!in) {
      continue;
    }
    std::optional<std::string_view> word = parse_word(*in);
    if (word && in->is_empty() && *word == name) {
      return true;
    }
  }
  return false;
}

auto get_may_borrow_attr(const Tree& tree, Tree::Children attrs) -> MayBorrowAttr {
  MayBorrowAttr result;
  for (NodeId attr : attrs) {
    std::optional<ParseStream> args = delimited_args(tree, attr);
    if (!args) {
      continue;
    }
    std::optional<ParseStream> list = may_borrow_list(*args);
    if (!list) {
      continue;
    }
    if (!parse_word_list(*list, result.set)) {
      result.malformed = true;
      result.at = AttributeRef{{&tree, attr}}.pound_span();
      return result;
    }
  }
  result.set.finish();
  return result;
}

}  // namespace vl
