#include "lib/attrs.h"

#include <optional>

#include "parse/parse_stream.h"
#include "tree/views.h"
#include "util/shell_sort.h"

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
  Parsed<Grouped<ParseStream>> group = in.parse_group(next->delim);
  if (!group.succeeded() || !in.is_empty()) {
    return std::nullopt;
  }
  return std::move(group).value().first;
}

}  // namespace

auto MayBorrowSet::contains(std::string_view name) const -> bool {
  size_t lo = 0;
  size_t hi = names_.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (names_[mid] < name) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < names_.size() && names_[lo] == name;
}

// Sorted and without repeats.
void MayBorrowSet::finish() {
  std::string_view* v = names_.data();
  const size_t n = names_.size();
  shell_sort(v, n, [](std::string_view a, std::string_view b) { return a < b; });
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (kept == 0 || v[kept - 1] != v[i]) {
      v[kept++] = v[i];
    }
  }
  while (names_.size() > kept) {
    names_.pop_back();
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
