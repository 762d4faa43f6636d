// The items of a lexed Rust source and the helper-attribute variants that
// tests/expand_diff.py compares, shared by vl_expand_digest and
// vl_expand_classes. The items and the places of the attributes are found on
// tokens alone, so this file builds against any version of the core. Added
// tokens take span ids numbered on from the file's own, the same in every
// build. The variants:
//
//   plain         the item as written
//   clone_all     `#[vorlin(clone)]` on every field (of every variant)
//   clone_first   `#[vorlin(clone)]` on the first field
//   borrow_each   `#[vorlin(may_borrow)]` on every type parameter
//   borrow_list   `#[vorlin(may_borrow(A, B))]` on the item, naming them all
//   borrow_bad    `#[vorlin(may_borrow(1))]` on the item
//   borrow_first  `#[vorlin(may_borrow)]` on the first type parameter
//
// A variant without fields or type parameters to annotate is left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corpus_files.h"
#include "lex/lexer.h"
#include "tokens/token_stream.h"

namespace vl::corpus::variants {

using vl::Delim;
using vl::Token;
using vl::TokenKind;
using vl::TokenStream;
using vl::corpus::is_ident;
using vl::corpus::is_punct;

// The places of an item that the variants annotate.
struct ItemShape {
  uint32_t begin = 0;
  uint32_t end = 0;
  // The first token of each field, of all variants for an enum.
  std::vector<uint32_t> fields;
  // The first token (attributes included) and the name of each type
  // parameter.
  std::vector<uint32_t> param_starts;
  std::vector<uint32_t> param_names;
};

// Whether `>` at `j` closes an angle bracket rather than ending `->`.
inline auto closes_angle(const TokenStream& ts, uint32_t j) -> bool {
  return is_punct(ts[j], '>') &&
         !(j > 0 && is_punct(ts[j - 1], '-') && ts[j - 1].spacing == vl::Spacing::Joint);
}

// The start of each comma separated element in [begin, end) whose commas
// lie outside groups and, with `angles`, outside `<...>`; empty elements
// (a trailing comma) are left out.
inline auto elements(const TokenStream& ts, uint32_t begin, uint32_t end, bool angles)
    -> std::vector<uint32_t> {
  std::vector<uint32_t> starts;
  int depth = 0;
  bool at_start = true;
  for (uint32_t j = begin; j < end; ++j) {
    if (at_start) {
      starts.push_back(j);
      at_start = false;
    }
    const Token& t = ts[j];
    if (t.kind == TokenKind::Open) {
      j = t.match;
    } else if (angles && is_punct(t, '<')) {
      ++depth;
    } else if (angles && depth > 0 && closes_angle(ts, j)) {
      --depth;
    } else if (depth == 0 && is_punct(t, ',')) {
      at_start = true;
    }
  }
  return starts;
}

// Past the outer attributes `#[...]` from `j`.
inline auto skip_attrs(const TokenStream& ts, uint32_t j, uint32_t end) -> uint32_t {
  while (j + 1 < end && is_punct(ts[j], '#') && ts[j + 1].kind == TokenKind::Open &&
         ts[j + 1].delim == Delim::Bracket) {
    j = ts[j + 1].match + 1;
  }
  return j;
}

// The first `;` or brace group at or after `j` outside groups and `<...>`,
// or `end`.
inline auto body_or_semi(const TokenStream& ts, uint32_t j, uint32_t end) -> uint32_t {
  int depth = 0;
  for (; j < end; ++j) {
    const Token& t = ts[j];
    if (t.kind == TokenKind::Open) {
      if (t.delim == Delim::Brace && depth == 0) {
        return j;
      }
      j = t.match;
    } else if (is_punct(t, '<')) {
      ++depth;
    } else if (depth > 0 && closes_angle(ts, j)) {
      --depth;
    } else if (depth == 0 && is_punct(t, ';')) {
      return j;
    }
  }
  return end;
}

// The fields of the group opening at `open`.
inline void add_fields(const TokenStream& ts, uint32_t open, std::vector<uint32_t>& fields) {
  std::vector<uint32_t> starts = elements(ts, open + 1, ts[open].match, true);
  fields.insert(fields.end(), starts.begin(), starts.end());
}

// The item whose keyword is at `kw`, starting at `begin` and lying before
// `limit`: its end, fields and type parameters.
inline auto item_shape(const TokenStream& ts, uint32_t begin, uint32_t kw, uint32_t limit)
    -> ItemShape {
  ItemShape shape;
  shape.begin = begin;
  uint32_t j = kw + 2;
  // Generics: `<` params `>`
  if (j < limit && is_punct(ts[j], '<')) {
    int depth = 1;
    uint32_t close = j + 1;
    for (; close < limit && depth > 0; ++close) {
      if (ts[close].kind == TokenKind::Open) {
        close = ts[close].match;
      } else if (is_punct(ts[close], '<')) {
        ++depth;
      } else if (closes_angle(ts, close)) {
        --depth;
      }
    }
    // `close` is past the final `>`.
    for (uint32_t p : elements(ts, j + 1, close - 1, true)) {
      uint32_t name = skip_attrs(ts, p, close - 1);
      if (name < close - 1 && ts[name].kind == TokenKind::Ident && !is_ident(ts, name, "const")) {
        shape.param_starts.push_back(p);
        shape.param_names.push_back(name);
      }
    }
    j = close;
  }
  bool is_struct = is_ident(ts, kw, "struct");
  // A tuple struct: `(` fields `)` where-clause? `;`
  if (is_struct && j < limit && ts[j].kind == TokenKind::Open && ts[j].delim == Delim::Paren) {
    add_fields(ts, j, shape.fields);
    uint32_t semi = body_or_semi(ts, ts[j].match + 1, limit);
    shape.end = semi < limit ? semi + 1 : limit;
    return shape;
  }
  uint32_t body = body_or_semi(ts, j, limit);
  if (body == limit || ts[body].kind != TokenKind::Open) {
    shape.end = body < limit ? body + 1 : limit;
    return shape;
  }
  shape.end = ts[body].match + 1;
  if (!is_ident(ts, kw, "enum")) {
    add_fields(ts, body, shape.fields);
    return shape;
  }
  // Variants: attrs vis? name fields? (`=` discriminant)?
  for (uint32_t v : elements(ts, body + 1, ts[body].match, false)) {
    uint32_t k = skip_attrs(ts, v, ts[body].match);
    if (is_ident(ts, k, "pub")) {
      ++k;
      if (k < ts[body].match && ts[k].kind == TokenKind::Open && ts[k].delim == Delim::Paren) {
        k = ts[k].match + 1;
      }
    }
    ++k;
    if (k < ts[body].match && ts[k].kind == TokenKind::Open && ts[k].delim != Delim::Bracket) {
      add_fields(ts, k, shape.fields);
    }
  }
  return shape;
}

// The arguments of an added attribute: identifiers or literals.
using Args = std::vector<std::pair<TokenKind, std::string_view>>;

// Tokens added to an item: each takes a fresh span id.
class Writer {
 public:
  Writer(TokenStream& out, uint32_t first_span) : out_(out), next_span_(first_span) {}

  void punct(char c) {
    Token t;
    t.kind = TokenKind::Punct;
    t.ch = static_cast<unsigned char>(c);
    t.span = fresh();
    out_.push_raw(t, {});
  }
  void text(TokenKind kind, std::string_view text) {
    Token t;
    t.kind = kind;
    t.span = fresh();
    out_.push_raw(t, text);
  }
  void open(Delim delim) {
    Token t;
    t.kind = TokenKind::Open;
    t.delim = delim;
    t.span = fresh();
    t.group_span = fresh();
    out_.push_raw(t, {});
  }
  void close(Delim delim) {
    Token t;
    t.kind = TokenKind::Close;
    t.delim = delim;
    t.span = fresh();
    out_.push_raw(t, {});
  }
  // `#[vorlin(` word `)]`, with `(` args `)` after the word when `args`
  // has any.
  void attr(std::string_view word, const Args& args) {
    punct('#');
    open(Delim::Bracket);
    text(TokenKind::Ident, "vorlin");
    open(Delim::Paren);
    text(TokenKind::Ident, word);
    if (!args.empty()) {
      open(Delim::Paren);
      for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) {
          punct(',');
        }
        text(args[i].first, args[i].second);
      }
      close(Delim::Paren);
    }
    close(Delim::Paren);
    close(Delim::Bracket);
  }

 private:
  auto fresh() -> vl::Span { return vl::Span::from_id(next_span_++); }

  TokenStream& out_;
  uint32_t next_span_;
};

// The item's tokens with the attribute `#[vorlin(word(args))]` inserted
// before each token of `at` (sorted).
inline auto annotated(const TokenStream& ts, const ItemShape& item, uint32_t first_span,
                      const std::vector<uint32_t>& at, std::string_view word, const Args& args)
    -> TokenStream {
  TokenStream out;
  Writer w(out, first_span);
  size_t next = 0;
  for (uint32_t i = item.begin; i < item.end; ++i) {
    for (; next < at.size() && at[next] == i; ++next) {
      w.attr(word, args);
    }
    out.push_raw(ts[i], ts.text_of(i));
  }
  out.link_groups();
  return out;
}

// Calls `f(where, variant, input)` for each item of `src` (at any nesting,
// outside macro input) and each of its variants, `where` being
// `NAME:LINE:COL` of the item keyword; returns the number of items.
template <class F>
auto for_each_item_variant(const vl::LexedSource& src, const std::string& name, F&& f) -> size_t {
  const TokenStream& ts = src.tokens;
  const auto first_span = static_cast<uint32_t>(src.spans.size());
  size_t items = 0;
  std::vector<bool> in_macro = vl::corpus::macro_input_flags(ts);
  for (uint32_t kw = 0; kw + 1 < ts.size(); ++kw) {
    if (in_macro[kw] || !vl::corpus::is_item_keyword(ts, kw)) {
      continue;
    }
    uint32_t begin = vl::corpus::item_start(ts, kw);
    if (begin == vl::kNoIndex) {
      continue;
    }
    uint32_t limit = vl::corpus::group_end(ts, kw);
    if (vl::corpus::has_dollar(ts, begin, limit)) {
      continue;
    }
    ++items;
    ItemShape item = item_shape(ts, begin, kw, limit);
    const vl::SpanLocation& loc = src.location(ts[kw].span);
    std::string where =
        name + ":" + std::to_string(loc.line_start) + ":" + std::to_string(loc.col_start);
    TokenStream input;
    input.append(ts, item.begin, item.end);
    f(where, "plain", input);
    if (!item.fields.empty()) {
      f(where, "clone_all", annotated(ts, item, first_span, item.fields, "clone", {}));
      f(where, "clone_first", annotated(ts, item, first_span, {item.fields[0]}, "clone", {}));
    }
    const std::vector<uint32_t> at_item{item.begin};
    if (!item.param_starts.empty()) {
      f(where, "borrow_each", annotated(ts, item, first_span, item.param_starts, "may_borrow", {}));
      Args names;
      for (uint32_t n : item.param_names) {
        names.emplace_back(TokenKind::Ident, ts.text_of(n));
      }
      f(where, "borrow_list", annotated(ts, item, first_span, at_item, "may_borrow", names));
    }
    f(where, "borrow_bad",
      annotated(ts, item, first_span, at_item, "may_borrow", {{TokenKind::Literal, "1"}}));
    if (!item.param_starts.empty()) {
      f(where, "borrow_first",
        annotated(ts, item, first_span, {item.param_starts[0]}, "may_borrow", {}));
    }
  }
  return items;
}

}  // namespace vl::corpus::variants
