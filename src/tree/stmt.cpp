// Blocks and statements: `let`, items, expressions, macros and empty
// statements.
#include "tree/expr_grammar.h"

namespace vl {
namespace {

// Gives node `node` the outer attributes read from node `attrs` on.
void take_attrs(Parser& p, NodeId attrs, NodeId node) {
  // Equal ids mean that no attribute node was appended, so there is nothing to enclose.
  if (attrs < node) {
    enclose(p, attrs, node, nullptr, 0);
  }
}

// `let` pat (`:` type)? (`=` expr (`else` block)?)? `;`
auto parse_local(Parser& p, NodeId attrs) -> Status {
  NodeId node = p.open(NodeKind::StmtLocal);
  VL_TRY_STATUS(p.expect(Kw{"let"}));
  NodeId pat = p.next_id();
  VL_TRY_STATUS(parse_pat_single(p));
  if (p.peek(Punct{":"}) && !p.peek(Punct{"::"})) {
    // The pattern is already in the tree when the colon shows up, so PatType is inserted in front
    // of it: PatType takes id `pat` and the pattern moves to `pat + 1`.
    NodeId typed = p.wrap(pat, NodeKind::PatType);
    (void)p.eat_punct(':');
    VL_TRY_STATUS(parse_type(p));
    p.close(typed);
  }
  if (p.peek(Punct{"="}) && !p.peek(Punct{"=="}) && !p.peek(Punct{"=>"})) {
    (void)p.eat_punct('=');
    NodeId value = p.next_id();
    VL_TRY_STATUS(parse_expr(p));
    // After a value that ends with a brace an `else` is left unread, and the `;` expected next
    // fails on it.
    if (!ends_with_brace(p.tree(), value) && p.eat(Kw{"else"})) {
      VL_TRY_STATUS(parse_block(p));
    }
  }
  VL_TRY_STATUS(p.expect_punct(';'));
  p.set_flag(node, kFlagSemi);
  p.close(node);
  take_attrs(p, attrs, node);
  return ok_status();
}

// A statement macro `m! { ... }` ahead, not continued by `.` or `?`.
auto peek_stmt_macro(Parser& p) -> bool {
  TreeBuilder::Mark mark = p.mark();
  Parser ahead = p.fork();
  // The brace group counts as one token, so peek3 sees what follows it: `m! {}.len()` is refused
  // here and left to the expression parser.
  bool found = parse_path_mod_style(ahead).succeeded() && ahead.peek(Punct{"!"}) &&
               !ahead.peek(Punct{"!="}) && ahead.peek2(kBrace) &&
               !((ahead.peek3(Punct{"."}) && !ahead.peek3(Punct{".."})) || ahead.peek3(Punct{"?"}));
  // The trial parse appends path nodes to the same tree, so they are taken back whatever the
  // outcome; parse_stmt then reads the path again.
  p.rewind(mark);
  return found;
}

auto parse_stmt(Parser& p) -> Status {
  NodeId attrs = p.next_id();
  if (p.peek(Punct{"#"})) {
    VL_TRY_STATUS(parse_outer_attributes(p));
  }
  // `m! { ... }` stands alone unless `.` or `?` continues it.
  if (peek_stmt_macro(p)) {
    NodeId node = p.open(NodeKind::StmtMacro);
    NodeId path = p.next_id();
    VL_TRY_STATUS(parse_path_mod_style(p));
    VL_TRY_STATUS(parse_macro_after_path(p, path));
    if (p.eat_punct(';')) {
      p.set_flag(node, kFlagSemi);
    }
    p.close(node);
    take_attrs(p, attrs, node);
    return ok_status();
  }
  if (p.peek(Kw{"let"}) && !p.peek_none_group()) {
    return parse_local(p, attrs);
  }
  if (peek_item_start(p)) {
    return parse_local_item(p, attrs);
  }
  VL_TRY_STATUS(parse_expr_early(p, attrs));
  // The expression is the root at `attrs`.
  NodeId e = attrs;
  bool semi = p.eat_punct(';').has_value();
  if (p.tree().kind(e) == NodeKind::ExprMacro) {
    // The macro's node becomes the statement, its `;` included.
    p.set_kind(e, NodeKind::StmtMacro);
  } else {
    // wrap returns the id it was given, so the statement stays at `attrs`, where parse_block_stmts
    // looks for it.
    e = p.wrap(e, NodeKind::StmtExpr);
  }
  if (semi) {
    p.set_flag(e, kFlagSemi);
  }
  // For a macro this is a second close, which stretches its token range over the `;`.
  p.close(e);
  return ok_status();
}

auto requires_semicolon(const Tree& tree, NodeId stmt) -> bool {
  if (tree.has(stmt, kFlagSemi)) {
    return false;
  }
  if (tree.kind(stmt) == NodeKind::StmtExpr) {
    return !is_block_like(tree, tree.first_child(stmt));
  }
  if (tree.kind(stmt) == NodeKind::StmtMacro) {
    // Without a `;` the last token is the macro's closing delimiter: `m!(a) b` needs a `;` in
    // between, `m!{a} b` does not.
    const Token& close = tree.token(tree.node(stmt).token_end - 1);
    return !(close.kind == TokenKind::Close && close.delim == Delim::Brace);
  }
  return false;
}

}  // namespace

auto parse_block_stmts(Parser& p) -> Status {
  for (;;) {
    while (p.peek(Punct{";"})) {
      p.token_node(NodeKind::StmtEmpty);
    }
    if (p.is_empty()) {
      return ok_status();
    }
    NodeId stmt = p.next_id();
    VL_TRY_STATUS(parse_stmt(p));
    bool needs_semi = requires_semicolon(p.tree(), stmt);
    // The last statement may lack its `;`, so the end is tested before the error: `{ 1 }` passes,
    // `{ 1 2 }` fails after `1`.
    if (p.is_empty()) {
      return ok_status();
    }
    if (needs_semi) {
      return p.error("unexpected token, expected `;`");
    }
  }
}

// `{` `#![inner]`* stmts `}`, e.g. `{ let x: u8 = 1; x }`
auto parse_block(Parser& p) -> Status {
  ExprDepth guard(p);
  if (!guard.ok()) {
    return guard.error();
  }
  NodeId node = p.open(NodeKind::Block);
  VL_TRY(auto group, p.parse_group(Delim::Brace));
  // A `#` without `!` is left for parse_stmt, as an outer attribute of the first statement.
  if (group.first.peek(Punct{"#"}) && group.first.peek2(Punct{"!"})) {
    VL_TRY_STATUS(parse_inner_attributes(group.first));
  }
  VL_TRY_STATUS(parse_block_stmts(group.first));
  p.close(node);
  return ok_status();
}

}  // namespace vl
