// Attributes and macro invocations.
#include "tree/grammar_detail.h"

namespace vl {
namespace {

// The delimited group at `p` (the caller has peeked it) as a Tokens leaf
// over the whole group, delimiters included.
auto group_tokens(Parser& p, Delim delim) -> Status {
  uint32_t open = p.index_ahead(0);
  VL_TRY_STATUS(static_cast<ParseStream&>(p).parse_group(delim));
  p.builder().leaf(NodeKind::Tokens, open, p.pos());
  return ok_status();
}

// path (delimited group | `=` tokens)?
auto parse_meta(Parser& p) -> Status {
  VL_TRY_STATUS(parse_path_mod_style(p));
  const Token* next = p.token_ahead(0);
  if (next != nullptr && next->kind == TokenKind::Open && next->delim != Delim::None) {
    NodeId args = p.builder().open(NodeKind::AttrArgs, p.index_ahead(0));
    p.set_data(args, static_cast<uint32_t>(1));
    VL_TRY_STATUS(group_tokens(p, next->delim));
    p.close(args);
  } else if (p.peek(Punct{"="})) {
    NodeId args = p.builder().open(NodeKind::AttrArgs, p.index_ahead(0));
    p.set_data(args, static_cast<uint32_t>(2));
    p.eat_punct('=');
    if (p.is_empty()) {
      return p.error("expected an expression");
    }
    p.builder().leaf(NodeKind::Tokens, p.pos(), p.end());
    p.advance_past(p.end());
    p.close(args);
  }
  return p.expect_end();
}

// `#` `!`? `[` (`unsafe` `(` meta `)` | meta) `]`
// e.g. `#[derive(Debug)]`, `#[doc = "x"]`, `#![allow(unused)]`, `#[unsafe(no_mangle)]`
auto parse_attribute(Parser& p, bool inner) -> Status {
  NodeId attr = p.builder().open(NodeKind::Attribute, p.index_ahead(0));
  VL_TRY_STATUS(p.expect_punct('#'));
  if (inner) {
    VL_TRY_STATUS(p.expect_punct('!'));
    p.set_flag(attr, kFlagInner);
  }
  VL_TRY(auto bracket, p.parse_group(Delim::Bracket));
  Parser& content = bracket.first;
  if (content.peek(Kw{"unsafe"}) && content.peek2(kParen)) {
    p.set_flag(attr, kFlagUnsafe);
    content.eat(Kw{"unsafe"});
    VL_TRY(auto paren, content.parse_group(Delim::Paren));
    VL_TRY_STATUS(parse_meta(paren.first));
    VL_TRY_STATUS(content.expect_end());
  } else {
    VL_TRY_STATUS(parse_meta(content));
  }
  p.close(attr);
  return ok_status();
}

}  // namespace

auto skip_outer_attributes(const ParseStream& in) -> ParseStream {
  ParseStream ahead = in.fork();
  while (ahead.peek(Punct{"#"}) && ahead.peek2(kBracket)) {
    ahead.skip_tree();
    ahead.skip_tree();
  }
  return ahead;
}

auto parse_outer_attributes(Parser& p) -> Status {
  while (p.peek(Punct{"#"})) {
    VL_TRY_STATUS(parse_attribute(p, false));
  }
  return ok_status();
}

auto parse_inner_attributes(Parser& p) -> Status {
  while (p.peek(Punct{"#"}) && p.peek2(Punct{"!"})) {
    VL_TRY_STATUS(parse_attribute(p, true));
  }
  return ok_status();
}

// A group with any of the three delimiters, as a Tokens leaf.
auto parse_delimited_tokens(Parser& p) -> Status {
  const Token* t = p.token_ahead(0);
  if (t == nullptr || t->kind != TokenKind::Open || t->delim == Delim::None) {
    return p.error("expected delimiter");
  }
  return group_tokens(p, t->delim);
}

// `!` delimited group, after the macro's path: `m!(...)`, `m![...]`, `m!{...}`.
auto parse_macro_after_path(Parser& p, NodeId path) -> Status {
  NodeId mac = p.wrap(path, NodeKind::Macro);
  VL_TRY_STATUS(p.expect_punct('!'));
  VL_TRY_STATUS(parse_delimited_tokens(p));
  p.close(mac);
  return ok_status();
}

}  // namespace vl
