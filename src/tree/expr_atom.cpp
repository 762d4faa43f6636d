// Primary expressions: literals, paths, macros, struct literals, groups,
// blocks, closures and the control-flow forms.
#include "tree/expr_grammar.h"

namespace vl {
namespace {

// lifetime `:`
auto parse_label(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::Label);
  VL_TRY_STATUS(p.lifetime_node());
  VL_TRY_STATUS(p.expect_punct(':'));
  p.close(node);
  return ok_status();
}

// A literal, or `true` / `false`.
auto parse_lit_expr(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::ExprLit);
  if (p.peek(Kw{"true"}) || p.peek(Kw{"false"})) {
    p.token_node(NodeKind::Lit);
  } else {
    VL_TRY_STATUS(p.literal_node());
  }
  p.close(node);
  return ok_status();
}

// Whether the path's first node is a QSelf, and the Path node of the
// QSelf? Path children of `node`.
auto has_qself(const Tree& tree, NodeId node) -> bool {
  NodeId first = tree.first_child(node);
  return first != kNoNode && tree.kind(first) == NodeKind::QSelf;
}
auto path_child(const Tree& tree, NodeId node) -> NodeId {
  return tree.child(node, NodeKind::Path);
}

// A none-delimited group that continues as a path: `$p::X`, `$p!()`,
// `$p { .. }`. Such a group is read through.
auto group_continues_path(Parser& p, StructLit allow) -> bool {
  ParseStream after(p);
  auto group = after.parse_none_group();
  if (!group.succeeded()) {
    return false;
  }
  if (after.peek(Punct{"::"}) || (after.peek(Punct{"!"}) && !after.peek(Punct{"!="}))) {
    return true;
  }
  // A brace alone does not decide it: the group's content must be one whole path. With `a::B`
  // inside, `$p { .. }` is a struct literal; with `a + b` the parse stops before the end and the
  // answer is false. The trial writes nodes into the shared builder, so the rewind has to come
  // before either return.
  if (allow == StructLit::Yes && after.peek(kBrace)) {
    TreeBuilder::Mark mark = p.mark();
    Parser inner(group.value().first, p.builder());
    bool path = parse_qpath(inner, /*expr_style=*/true).succeeded() && inner.is_empty();
    p.rewind(mark);
    return path;
  }
  return false;
}

// e.g. `$e` from a macro's `$e:expr`
auto parse_expr_group(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::ExprGroup);
  VL_TRY(auto group, p.parse_none_group());
  // Struct literals are allowed whatever the context outside, since the group's bounds already
  // separate its content from a block that follows.
  VL_TRY_STATUS(parse_expr_with(group.first, StructLit::Yes));
  VL_TRY_STATUS(group.first.expect_end());
  p.close(node);
  return ok_status();
}

// `async` `move`? block
auto parse_async_block(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::ExprAsync);
  (void)p.eat(Kw{"async"});
  (void)p.eat(Kw{"move"});
  VL_TRY_STATUS(parse_block(p));
  p.close(node);
  return ok_status();
}

// A closure parameter: attrs pat (`:` type)?
auto parse_closure_param(Parser& p) -> Status {
  NodeId attrs = p.next_id();
  if (p.peek(Punct{"#"})) {
    VL_TRY_STATUS(parse_outer_attributes(p));
  }
  NodeId pat = p.next_id();
  VL_TRY_STATUS(parse_pat_single(p));
  if (p.peek(Punct{":"}) && !p.peek(Punct{"::"})) {
    (void)p.eat_punct(':');
    VL_TRY_STATUS(parse_type(p));
    Enclosing typed{NodeKind::PatType, 0, 0, p.next_id(), p.pos()};
    enclose(p, attrs, pat, &typed, 1);
    return ok_status();
  }
  // The ids differ only when attributes added nodes; a bare pattern stays as it is.
  if (attrs < pat) {
    enclose(p, attrs, pat, nullptr, 0);
  }
  return ok_status();
}

// `for<'a>`? `const`? `static`? `async`? `move`? `|` params `|` (`->` type block | expr)
// e.g. `move |x: &u8, (a, b)| -> u8 { *x }`
auto parse_closure(Parser& p, StructLit allow) -> Status {
  NodeId node = p.open(NodeKind::ExprClosure);
  if (p.peek(Kw{"for"})) {
    VL_TRY_STATUS(parse_bound_lifetimes(p));
  }
  (void)p.eat(Kw{"const"});
  (void)p.eat(Kw{"static"});
  (void)p.eat(Kw{"async"});
  (void)p.eat(Kw{"move"});
  // Noted before the bar is consumed, for the joint flag set below when there are no parameters.
  uint32_t or1 = p.index_ahead(0);
  VL_TRY_STATUS(p.expect_punct('|'));
  bool empty = true;
  while (!p.peek(Punct{"|"})) {
    empty = false;
    VL_TRY_STATUS(parse_closure_param(p));
    if (p.peek(Punct{"|"})) {
      break;
    }
    VL_TRY_STATUS(p.expect_punct(','));
  }
  VL_TRY_STATUS(p.expect_punct('|'));
  // `||` prints as a joined pair.
  if (empty) {
    p.set_token_flag(or1, kTokenJoint);
  }
  // The ReturnType node is made even without `->`, so the body follows one in either form. With
  // `->` the body must be a block; without it the body is an expression that inherits `allow`, so
  // in a condition its brace is still left for the caller.
  NodeId output = p.open(NodeKind::ReturnType);
  if (p.peek(Punct{"->"})) {
    (void)p.eat_op("->");
    VL_TRY_STATUS(parse_type(p));
    p.close(output);
    NodeId body = p.open(NodeKind::ExprBlock);
    VL_TRY_STATUS(parse_block(p));
    p.close(body);
  } else {
    p.close(output);
    VL_TRY_STATUS(parse_expr_with(p, allow));
  }
  p.close(node);
  return ok_status();
}

// `builtin` `#` name (args), kept as tokens, e.g. `builtin # offset_of(S, f)`
auto parse_builtin(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::ExprVerbatim);
  // Taken before `builtin` is consumed, so that the Tokens leaf covers the keyword, the `#`, the
  // name and the whole argument group.
  uint32_t begin = p.pos();
  (void)p.eat(Kw{"builtin"});
  (void)p.eat_punct('#');
  VL_TRY_STATUS(p.parse_any_ident());
  VL_TRY_STATUS(p.ParseStream::parse_group(Delim::Paren));
  p.builder().leaf(NodeKind::Tokens, begin, p.pos());
  p.close(node);
  return ok_status();
}

// attrs (member `:` expr | ident) in `S { ... }`
auto parse_field_value(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::FieldValue);
  if (p.peek(Punct{"#"})) {
    VL_TRY_STATUS(parse_outer_attributes(p));
  }
  // A tuple field, as in `S { 0: x }`. It has no shorthand, so the colon is required.
  if (p.peek(kLiteral)) {
    p.token_node(NodeKind::Member);
    VL_TRY_STATUS(p.expect_punct(':'));
    VL_TRY_STATUS(parse_expr_with(p, StructLit::Yes));
    p.close(node);
    return ok_status();
  }
  if (!p.peek_any_ident()) {
    return p.error("expected identifier or integer");
  }
  // The name's end is saved now because the stream moves on past the colon below. Closing the
  // wrappers at `name_end` keeps the colon out of the Member node.
  uint32_t name_end = p.index_ahead(0) + 1;
  VL_TRY(NodeId name, p.any_ident_node());
  TreeBuilder& b = p.builder();
  if (p.eat_punct(':')) {
    b.close(p.wrap(name, NodeKind::Member), name_end);
    VL_TRY_STATUS(parse_expr_with(p, StructLit::Yes));
  } else {
    // The shorthand `a` is the expression path `a`.
    b.close(p.wrap(name, NodeKind::PathSegment), name_end);
    b.close(p.wrap(name, NodeKind::Path), name_end);
    b.close(p.wrap(name, NodeKind::ExprPath), name_end);
  }
  p.close(node);
  return ok_status();
}

// path `{` fields (`..` base?)? `}`, e.g. `S { a: 1, b, ..Default::default() }`
auto parse_struct_literal(Parser& p, NodeId node) -> Status {
  p.set_kind(node, NodeKind::ExprStruct);
  VL_TRY(auto group, p.parse_group(Delim::Brace));
  Parser& body = group.first;
  while (!body.is_empty()) {
    // The base comes last: `S { a, .. }` and `S { ..b }` are accepted, while `S { ..b, }` fails at
    // expect_end().
    if (body.peek(Punct{".."})) {
      (void)body.eat_op("..");
      if (!body.is_empty()) {
        VL_TRY_STATUS(parse_expr_with(body, StructLit::Yes));
      }
      VL_TRY_STATUS(body.expect_end());
      break;
    }
    VL_TRY_STATUS(parse_field_value(body));
    if (body.is_empty()) {
      break;
    }
    VL_TRY_STATUS(body.expect_punct(','));
  }
  p.close(node);
  return ok_status();
}

// A path, then `!` group (macro), `{ ... }` (struct literal) or nothing.
auto parse_path_or_macro_or_struct(Parser& p, StructLit allow) -> Status {
  // The kind is provisional. A plain path keeps it, while a macro or struct literal changes it
  // once the token after the path is seen.
  NodeId node = p.open(NodeKind::ExprPath);
  VL_TRY_STATUS(parse_qpath(p, /*expr_style=*/true));
  const Tree& tree = p.tree();
  bool qself = has_qself(tree, node);
  NodeId path = path_child(tree, node);
  // `a!(x)` is a macro, but `a != b` is not. A path with a QSelf, or one that is not mod-style,
  // leaves the `!` unread for the caller.
  if (!qself && p.peek(Punct{"!"}) && !p.peek(Punct{"!="}) && path != kNoNode &&
      is_mod_style_path(tree, path)) {
    p.set_kind(node, NodeKind::ExprMacro);
    VL_TRY_STATUS(parse_macro_after_path(p, path));
    p.close(node);
    return ok_status();
  }
  // With StructLit::No the brace stays unread, so in `if x { }` it opens the block and `x` is a
  // plain path.
  if (allow == StructLit::Yes && p.peek(kBrace)) {
    return parse_struct_literal(p, node);
  }
  p.close(node);
  return ok_status();
}

// `()`, `(e)`, `(e,)`, `(a, b)`
auto parse_paren_or_tuple(Parser& p) -> Status {
  // Opened as a tuple and changed to ExprParen only when one expression fills the group. `()` and
  // `(e,)` therefore stay tuples.
  NodeId node = p.open(NodeKind::ExprTuple);
  VL_TRY(auto group, p.parse_group(Delim::Paren));
  Parser& inner = group.first;
  if (!inner.is_empty()) {
    VL_TRY_STATUS(parse_expr_with(inner, StructLit::Yes));
    if (inner.is_empty()) {
      p.set_kind(node, NodeKind::ExprParen);
    } else {
      VL_TRY_STATUS(inner.expect_punct(','));
      VL_TRY_STATUS(parse_comma_exprs(inner));
    }
  }
  p.close(node);
  return ok_status();
}

// `[a, b]`, `[x; N]`
auto parse_array_or_repeat(Parser& p) -> Status {
  // The separator after the first element decides: `;` turns the node into ExprRepeat with exactly
  // one length expression, and `,` keeps it an array. `[]` stays an ExprArray without elements.
  NodeId node = p.open(NodeKind::ExprArray);
  VL_TRY(auto group, p.parse_group(Delim::Bracket));
  Parser& inner = group.first;
  if (!inner.is_empty()) {
    VL_TRY_STATUS(parse_expr_with(inner, StructLit::Yes));
    if (inner.peek(Punct{";"})) {
      p.set_kind(node, NodeKind::ExprRepeat);
      (void)inner.eat_punct(';');
      VL_TRY_STATUS(parse_expr_with(inner, StructLit::Yes));
      VL_TRY_STATUS(inner.expect_end());
    } else if (!inner.is_empty()) {
      if (!inner.peek(Punct{","})) {
        return inner.error("expected `,` or `;`");
      }
      (void)inner.eat_punct(',');
      VL_TRY_STATUS(parse_comma_exprs(inner));
    }
  }
  p.close(node);
  return ok_status();
}

// `if` cond block (`else` (if | block))?
auto parse_if(Parser& p) -> Status {
  // `else if` calls parse_if() directly, so each link of a long chain needs its own depth guard to
  // bound the recursion.
  ExprDepth guard(p);
  if (!guard.ok()) {
    return guard.error();
  }
  NodeId node = p.open(NodeKind::ExprIf);
  VL_TRY_STATUS(p.expect(Kw{"if"}));
  // Without struct literals, the brace after the condition is free to start the block.
  VL_TRY_STATUS(parse_expr_with(p, StructLit::No));
  VL_TRY_STATUS(parse_block(p));
  if (p.eat(Kw{"else"})) {
    Lookahead look = p.lookahead();
    if (look.peek(Kw{"if"})) {
      // The chained `if` nests as a child ExprIf, so `if a {} else if b {}` is two nodes deep. A
      // final `else` block gets an ExprBlock of its own.
      VL_TRY_STATUS(parse_if(p));
    } else if (look.peek(kBrace)) {
      NodeId block = p.open(NodeKind::ExprBlock);
      VL_TRY_STATUS(parse_block(p));
      p.close(block);
    } else {
      return look.error();
    }
  }
  p.close(node);
  return ok_status();
}

// attrs pat (`if` guard)? `=>` body `,`?
auto parse_arm(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::Arm);
  if (p.peek(Punct{"#"})) {
    VL_TRY_STATUS(parse_outer_attributes(p));
  }
  VL_TRY_STATUS(parse_pat_multi(p));
  if (p.eat(Kw{"if"})) {
    // A guard ends at `=>`, not at a brace, so struct literals are allowed.
    VL_TRY_STATUS(parse_expr_with(p, StructLit::Yes));
  }
  VL_TRY_STATUS(p.expect_op("=>"));
  // The id the body will get, noted so that its kind can be checked after parsing.
  NodeId body = p.next_id();
  VL_TRY_STATUS(parse_expr_early_with_attrs(p));
  bool needs_comma = !is_block_like(p.tree(), body);
  // In `{ 1 => {} 2 => 3 }` the first arm needs no comma because its body is block-like, and the
  // last needs none because the group ends. A comma in either place is still accepted.
  if (needs_comma && !p.is_empty()) {
    VL_TRY_STATUS(p.expect_punct(','));
  } else {
    (void)p.eat_punct(',');
  }
  p.close(node);
  return ok_status();
}

// `match` scrutinee `{` inner-attrs arms `}`
auto parse_match(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::ExprMatch);
  VL_TRY_STATUS(p.expect(Kw{"match"}));
  // As in parse_if(), the brace after the scrutinee must be left for the arms.
  VL_TRY_STATUS(parse_expr_with(p, StructLit::No));
  VL_TRY(auto group, p.parse_group(Delim::Brace));
  Parser& body = group.first;
  if (body.peek(Punct{"#"}) && body.peek2(Punct{"!"})) {
    VL_TRY_STATUS(parse_inner_attributes(body));
  }
  while (!body.is_empty()) {
    VL_TRY_STATUS(parse_arm(body));
  }
  p.close(node);
  return ok_status();
}

// label? (`loop` | `while` | `for`) ... or label block, into `node`, opened
// before the label.
auto parse_loop_like(Parser& p, NodeId node) -> Status {
  if (p.eat(Kw{"loop"})) {
    p.set_kind(node, NodeKind::ExprLoop);
    VL_TRY_STATUS(parse_block(p));
  } else if (p.eat(Kw{"while"})) {
    p.set_kind(node, NodeKind::ExprWhile);
    VL_TRY_STATUS(parse_expr_with(p, StructLit::No));
    VL_TRY_STATUS(parse_block(p));
  } else if (p.eat(Kw{"for"})) {
    p.set_kind(node, NodeKind::ExprForLoop);
    VL_TRY_STATUS(parse_pat_multi(p));
    VL_TRY_STATUS(p.expect(Kw{"in"}));
    VL_TRY_STATUS(parse_expr_with(p, StructLit::No));
    VL_TRY_STATUS(parse_block(p));
  } else if (p.peek(kBrace)) {
    p.set_kind(node, NodeKind::ExprBlock);
    VL_TRY_STATUS(parse_block(p));
  } else {
    return p.error("expected loop or block expression");
  }
  p.close(node);
  return ok_status();
}

// An operand after `break`, `return` or `yield`, where one can start.
auto parse_optional_value(Parser& p, StructLit allow) -> Status {
  // A missing operand is no error, as in `return;`. Under StructLit::No a brace does not count as
  // an operand, so in `if break { }` it stays the body of the `if`.
  if (can_begin_expr(p) && (allow == StructLit::Yes || !p.peek(kBrace))) {
    return parse_expr_with(p, allow);
  }
  return ok_status();
}

// `break` label? expr?
auto parse_break(Parser& p, StructLit allow) -> Status {
  NodeId node = p.open(NodeKind::ExprBreak);
  (void)p.eat(Kw{"break"});
  if (p.peek(kLifetime)) {
    Span apostrophe = p.span();
    VL_TRY_STATUS(p.lifetime_node());
    // In `break 'a: loop {}` the lifetime labels the loop that follows and is not the target of
    // the `break`. The form is rejected, with an error reaching from the apostrophe to the colon.
    if (p.peek(Punct{":"}) && !p.peek(Punct{"::"})) {
      return SpannedError{"parentheses required", apostrophe, p.span()};
    }
  }
  VL_TRY_STATUS(parse_optional_value(p, allow));
  p.close(node);
  return ok_status();
}

// `for` begins a closure only before `<`, which tells `for<'a> |x| x` from a `for` loop. `const`,
// `static` and `async` need one more token of lookahead, so `const { }` is left to the block
// forms.
auto peek_closure_start(const Parser& p) -> bool {
  if (p.peek(Punct{"|"}) || p.peek(Kw{"move"})) {
    return true;
  }
  if (p.peek(Kw{"for"})) {
    return p.peek2(Punct{"<"});
  }
  auto opens_closure = [&](size_t n) {
    return p.peek_at(Punct{"|"}, n) || p.peek_at(Kw{"move"}, n) || p.peek_at(Kw{"async"}, n) ||
           p.peek_at(Kw{"static"}, n);
  };
  if (p.peek(Kw{"const"}) || p.peek(Kw{"static"}) || p.peek(Kw{"async"})) {
    return opens_closure(1);
  }
  return false;
}

// A keyword and a block: `unsafe { }`, `const { }`, `try { }`.
auto parse_keyword_block(Parser& p, NodeKind kind, std::string_view kw) -> Status {
  NodeId node = p.open(kind);
  (void)p.eat(Kw{kw});
  VL_TRY_STATUS(parse_block(p));
  p.close(node);
  return ok_status();
}

}  // namespace

// Tries the forms in order, and several tests rely on earlier ones having failed. A form is chosen
// by peeking, so when nothing matches the error is reported at the expression's first token.
auto parse_atom_expr(Parser& p, StructLit allow) -> Status {
  if (p.peek_none_group() && !group_continues_path(p, allow)) {
    return parse_expr_group(p);
  }
  if (p.peek(kLiteral) || p.peek(Kw{"true"}) || p.peek(Kw{"false"})) {
    return parse_lit_expr(p);
  }
  // Must come before the closure test, which also accepts `async move` and would take `async move
  // { }` for a closure.
  if (p.peek(Kw{"async"}) && (p.peek2(kBrace) || (p.peek2(Kw{"move"}) && p.peek3(kBrace)))) {
    return parse_async_block(p);
  }
  if (p.peek(Kw{"try"}) && p.peek2(kBrace)) {
    return parse_keyword_block(p, NodeKind::ExprTryBlock, "try");
  }
  if (peek_closure_start(p)) {
    return parse_closure(p, allow);
  }
  // Must come before the path test; without a `#` after it, `builtin` may still be read as an
  // ordinary path.
  if (p.peek(Kw{"builtin"}) && p.peek2(Punct{"#"})) {
    return parse_builtin(p);
  }
  // A none-delimited group that gets this far continues as a path, as the others returned at the
  // top.
  if (p.peek(kIdent) || p.peek(Punct{"::"}) || p.peek(Punct{"<"}) || p.peek(Kw{"self"}) ||
      p.peek(Kw{"Self"}) || p.peek(Kw{"super"}) || p.peek(Kw{"crate"}) || p.peek_none_group()) {
    return parse_path_or_macro_or_struct(p, allow);
  }
  if (p.peek(kParen)) {
    return parse_paren_or_tuple(p);
  }
  if (p.peek(Kw{"break"})) {
    return parse_break(p, allow);
  }
  if (p.peek(Kw{"continue"})) {
    NodeId node = p.open(NodeKind::ExprContinue);
    (void)p.eat(Kw{"continue"});
    // Only a label may follow; unlike `break`, `continue` takes no value.
    if (p.peek(kLifetime)) {
      VL_TRY_STATUS(p.lifetime_node());
    }
    p.close(node);
    return ok_status();
  }
  if (p.peek(Kw{"return"}) || p.peek(Kw{"yield"})) {
    bool is_return = p.peek(Kw{"return"});
    NodeId node = p.open(is_return ? NodeKind::ExprReturn : NodeKind::ExprYield);
    (void)p.eat(Kw{is_return ? "return" : "yield"});
    VL_TRY_STATUS(parse_optional_value(p, allow));
    p.close(node);
    return ok_status();
  }
  if (p.peek(Kw{"become"})) {
    NodeId node = p.open(NodeKind::ExprBecome);
    (void)p.eat(Kw{"become"});
    // The operand is required here, unlike after `return`.
    VL_TRY_STATUS(parse_expr_with(p, allow));
    p.close(node);
    return ok_status();
  }
  if (p.peek(kBracket)) {
    return parse_array_or_repeat(p);
  }
  if (p.peek(Kw{"let"})) {
    return parse_expr_let(p, allow);
  }
  if (p.peek(Kw{"if"})) {
    return parse_if(p);
  }
  if (p.peek(Kw{"match"})) {
    return parse_match(p);
  }
  // `for<` has already gone to the closure branch, so `for` here begins a loop. The ExprLoop kind
  // is a placeholder for parse_loop_like() to set.
  if (p.peek(Kw{"loop"}) || p.peek(Kw{"while"}) || p.peek(Kw{"for"})) {
    return parse_loop_like(p, p.open(NodeKind::ExprLoop));
  }
  if (p.peek(Kw{"unsafe"}) && p.peek2(kBrace)) {
    return parse_keyword_block(p, NodeKind::ExprUnsafe, "unsafe");
  }
  if (p.peek(Kw{"const"}) && p.peek2(kBrace)) {
    return parse_keyword_block(p, NodeKind::ExprConst, "const");
  }
  if (p.peek(kBrace)) {
    NodeId node = p.open(NodeKind::ExprBlock);
    VL_TRY_STATUS(parse_block(p));
    p.close(node);
    return ok_status();
  }
  if (p.peek(Punct{".."})) {
    return parse_prefix_range(p, allow);
  }
  if (p.peek(Kw{"_"})) {
    NodeId node = p.open(NodeKind::ExprInfer);
    (void)p.eat(Kw{"_"});
    p.close(node);
    return ok_status();
  }
  if (p.peek(kLifetime)) {
    // Opened before the label so that the Label node falls inside it; parse_loop_like() then
    // changes the kind, for example to ExprWhile for `'a: while x { }`.
    NodeId node = p.open(NodeKind::ExprBlock);
    VL_TRY_STATUS(parse_label(p));
    return parse_loop_like(p, node);
  }
  return p.error("expected expression");
}

}  // namespace vl
