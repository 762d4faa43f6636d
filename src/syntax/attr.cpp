// Attributes and macro invocations: parsing, then printing.
#include <algorithm>

#include "syntax/grammar.h"

namespace vl {

// The delimiter is read from the next token before the group is entered, because `parse_group` has
// to be told which one to expect. A group with no visible delimiter is refused like a missing one.
auto parse_delimited(ParseStream& in) -> Parsed<DelimitedTokens> {
  const Token* t = in.token_ahead(0);
  if (t == nullptr || t->kind != TokenKind::Open || t->delim == Delim::None) {
    return in.error("expected delimiter");
  }
  DelimitedTokens node;
  node.delim = t->delim;
  VL_TRY(auto group, in.parse_group(node.delim));
  node.spans = group.second;
  group.first.take_rest(node.tokens);
  return node;
}

// `begin` is a copy, so advancing it leaves the caller's stream alone. Whole trees are copied
// until it reaches the position of `in`, or until no further tree can be taken; if it starts at or
// past that position the result is empty.
auto verbatim_between(ParseStream begin, const ParseStream& in) -> TokenStream {
  TokenStream out;
  while (begin.pos() < in.pos() && begin.take_tree(out)) {
  }
  return out;
}

namespace {

// path (delimited group | `=` tokens)?
auto parse_meta(ParseStream& in, Attribute& attr) -> Status {
  VL_TRY_STATUS(parse_path_mod_style_into(in, attr.path));
  const Token* next = in.token_ahead(0);
  if (next != nullptr && next->kind == TokenKind::Open && next->delim != Delim::None) {
    // The tokens go straight into the attribute.
    Delim delim = next->delim;
    VL_TRY(auto group, in.parse_group(delim));
    attr.args.kind = AttrArgs::Kind::Delimited;
    attr.args.delim = delim;
    attr.args.spans = group.second;
    group.first.take_rest(attr.args.tokens);
  } else if (in.peek(Punct{"="})) {
    attr.args.kind = AttrArgs::Kind::NameValue;
    // The peek just above guarantees a value here, so the result can be dereferenced.
    attr.args.eq_token = *in.eat_punct('=');
    // Refuses `#[doc =]`; otherwise the value is kept as raw tokens and not parsed as an
    // expression.
    if (in.is_empty()) {
      return in.error("expected an expression");
    }
    in.take_rest(attr.args.tokens);
  }
  // Matters mostly after a delimited group, where leftovers as in `#[a(b) c]` are refused.
  return in.expect_end();
}

// `#` `!`? `[` (`unsafe` `(` meta `)` | meta) `]`
// e.g. `#[derive(Debug)]`, `#[doc = "x"]`, `#![allow(unused)]`, `#[unsafe(no_mangle)]`;
// parsed into `attr`, which the caller placed in its list.
auto parse_attribute(ParseStream& in, bool inner, Attribute& attr) -> Status {
  VL_TRY(attr.pound_token, in.expect_punct('#'));
  if (inner) {
    VL_TRY(attr.bang_token, in.expect_punct('!'));
  }
  VL_TRY(auto bracket, in.parse_group(Delim::Bracket));
  attr.bracket = bracket.second;
  ParseStream& content = bracket.first;
  // `unsafe` is a wrapper only when a parenthesis follows; otherwise it is left in place for the
  // path parser to deal with.
  if (content.peek(Kw{"unsafe"}) && content.peek2(kParen)) {
    attr.unsafe_token = content.eat(Kw{"unsafe"});
    VL_TRY(auto paren, content.parse_group(Delim::Paren));
    attr.unsafe_paren = paren.second;
    VL_TRY_STATUS(parse_meta(paren.first, attr));
    // `parse_meta` has checked the end of the parentheses; this checks the end of the brackets, so
    // `#[unsafe(a) b]` is refused.
    VL_TRY_STATUS(content.expect_end());
  } else {
    VL_TRY_STATUS(parse_meta(content, attr));
  }
  return ok_status();
}

}  // namespace

// Works on a fork, so `in` does not move. Each attribute is two trees, the `#` and its bracket
// group, hence the two skips. `#![..]` stops the count, as `!` and not a bracket follows the `#`.
// `count` may be null.
auto skip_outer_attributes(const ParseStream& in, size_t* count) -> ParseStream {
  ParseStream ahead = in.fork();
  size_t n = 0;
  while (ahead.peek(Punct{"#"}) && ahead.peek2(kBracket)) {
    ahead.skip_tree();
    ahead.skip_tree();
    ++n;
  }
  if (count != nullptr) {
    *count = n;
  }
  return ahead;
}

auto parse_outer_attributes_into(ParseStream& in, std::vector<Attribute>& attrs) -> Status {
  if (!in.peek(Punct{"#"})) {
    return ok_status();
  }
  // Room for them all, so that none is moved.
  size_t count = 0;
  skip_outer_attributes(in, &count);
  // A `#` has been seen, so the loop adds at least one entry even when the count is 0, as for a
  // `#` without brackets. An attribute that fails to parse stays half filled at the end of the
  // list.
  attrs.reserve(attrs.size() + std::max<size_t>(count, 1));
  while (in.peek(Punct{"#"})) {
    VL_TRY_STATUS(parse_attribute(in, false, attrs.emplace_back()));
  }
  return ok_status();
}

auto parse_outer_attributes(ParseStream& in) -> Parsed<std::vector<Attribute>> {
  std::vector<Attribute> attrs;
  VL_TRY_STATUS(parse_outer_attributes_into(in, attrs));
  return attrs;
}

auto parse_inner_attributes(ParseStream& in) -> Parsed<std::vector<Attribute>> {
  std::vector<Attribute> attrs;
  // Both tokens are tested, so an outer `#[..]` that follows is left for the item it belongs to.
  while (in.peek(Punct{"#"}) && in.peek2(Punct{"!"})) {
    VL_TRY_STATUS(parse_attribute(in, true, attrs.emplace_back()));
  }
  return attrs;
}

// `!` delimited group, after the macro's path: `m!(...)`, `m![...]`, `m!{...}`.
auto parse_macro_after_path(ParseStream& in, Path path) -> Parsed<Macro> {
  Macro mac;
  mac.path = std::move(path);
  VL_TRY(mac.bang_token, in.expect_punct('!'));
  VL_TRY(DelimitedTokens group, parse_delimited(in));
  mac.delim = group.delim;
  mac.spans = group.spans;
  mac.tokens = std::move(group.tokens);
  return mac;
}

// ---- Printing ----

void to_tokens(const Attribute& node, TokenStream& out) {
  print_punct('#', node.pound_token, out);
  if (node.bang_token) {
    print_punct('!', *node.bang_token, out);
  }
  open_group(Delim::Bracket, node.bracket, out);
  if (node.unsafe_token) {
    print_kw("unsafe", *node.unsafe_token, out);
    // An attribute that has `unsafe` but no recorded parentheses gets them on the span of the
    // keyword.
    open_group(Delim::Paren, node.unsafe_paren.value_or(GroupSpans::at(*node.unsafe_token)), out);
  }
  to_tokens(node.path, out);
  switch (node.args.kind) {
    case AttrArgs::Kind::None:
      break;
    case AttrArgs::Kind::Delimited:
      out.group(node.args.delim, node.args.spans, node.args.tokens);
      break;
    case AttrArgs::Kind::NameValue:
      // Without a recorded `=`, the opening bracket lends its span.
      print_punct('=', node.args.eq_token.value_or(node.bracket.open), out);
      out.append(node.args.tokens);
      break;
  }
  // Tests the same condition as the opening above, so the parentheses end before the brackets and
  // the groups stay balanced.
  if (node.unsafe_token) {
    out.close();
  }
  out.close();
}

void to_tokens(const Macro& node, TokenStream& out) {
  to_tokens(node.path, out);
  print_punct('!', node.bang_token, out);
  out.group(node.delim, node.spans, node.tokens);
}

}  // namespace vl
