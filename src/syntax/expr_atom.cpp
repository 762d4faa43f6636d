// Primary expressions: literals, paths, macros, struct literals, groups,
// blocks, closures and the control-flow forms.
#include "parse/parse_stream.h"
#include "syntax/expr.h"
#include "syntax/grammar.h"

namespace vl {
namespace {

// Reads just the lifetime and its colon, as in `'a:`. What the label applies to is left in the
// stream for parse_loop_like. A lifetime with no colon after it is an error.
auto parse_label(ParseStream& in) -> Parsed<Label> {
  Label label;
  VL_TRY(label.name, in.parse_lifetime());
  VL_TRY(label.colon_token, in.expect_punct(':'));
  return label;
}

// `true` and `false` are read as identifiers rather than through parse_literal, so they need a
// branch of their own. Both branches end in the same Lit of text and span, and later code sees no
// difference between `true` and `1`.
auto parse_lit(ParseStream& in) -> Parsed<Expr> {
  ExprLit node;
  if (in.peek(Kw{"true"}) || in.peek(Kw{"false"})) {
    VL_TRY(Ident id, in.parse_any_ident());
    node.lit = Lit{std::move(id.text), id.span};
    return Expr(std::move(node));
  }
  VL_TRY(auto lit, in.parse_literal());
  node.lit = Lit{std::move(lit.first), lit.second};
  return Expr(std::move(node));
}

// A none-delimited group that continues as a path: `$p::X`, `$p!()`,
// `$p { .. }`. Such a group is read through.
auto group_continues_path(const ParseStream& in, AllowStruct allow) -> bool {
  // All the looking ahead is done on a fork, so `in` still stands before the group whatever the
  // answer is.
  ParseStream after = in.fork();
  auto group = after.parse_none_group();
  if (!group.ok()) {
    return false;
  }
  // `$a != b` also has a `!` right after the group, but it is a comparison, so `!=` is ruled out
  // before a macro call is assumed.
  if (after.peek(Punct{"::"}) || (after.peek(Punct{"!"}) && !after.peek(Punct{"!="}))) {
    return true;
  }
  // A brace after the group makes a struct literal only if the group holds a path and nothing
  // else. With `a + b` in the group, parse_qpath reads `a`, `+ b` is left over, and the group
  // stays an ordinary expression.
  if (allow == AllowStruct::Yes && after.peek(kBrace)) {
    ParseStream inner = group.value().first;
    auto path = parse_qpath(inner, /*expr_style=*/true);
    return path.ok() && inner.is_empty();
  }
  return false;
}

// e.g. `$e` from a macro's `$e:expr`
auto parse_expr_group(ParseStream& in) -> Parsed<Expr> {
  // The contents are wrapped in an ExprGroup so that they stay one operand. With `a + b` in the
  // group, `$e * 2` multiplies the whole sum, because the operators inside are parsed from the
  // group's own stream and never meet the `*`.
  ExprGroup node;
  VL_TRY(auto group, in.parse_none_group());
  node.group = group.second;
  // The group bounds the expression, so a struct literal inside it cannot be confused with a body
  // that follows. The caller's restriction is therefore not passed on.
  VL_TRY(Expr inner, parse_expr_with(group.first, AllowStruct::Yes));
  VL_TRY_STATUS(group.first.expect_end());
  node.expr = box(std::move(inner));
  return Expr(std::move(node));
}

// `async` `move`? block
auto parse_async_block(ParseStream& in) -> Parsed<Expr> {
  // The caller must already have seen `async {` or `async move {`, since the result of eating
  // `async` is dereferenced without a test.
  ExprAsync node;
  node.async_token = *in.eat(Kw{"async"});
  node.capture = in.eat(Kw{"move"});
  VL_TRY(node.block, parse_block(in));
  return Expr(std::move(node));
}

// A closure parameter: attrs pat (`:` type)?
auto parse_closure_param(ParseStream& in) -> Parsed<Pat> {
  // Attributes are read before it is known whether a type follows, so they are held here until the
  // node that should own them is clear.
  std::vector<Attribute> attrs;
  if (in.peek(Punct{"#"})) {
    VL_TRY(attrs, parse_outer_attributes(in));
  }
  VL_TRY(Pat pat, parse_pat_single(in));
  // A `:` that starts a `::` is not a type annotation, so the longer form is excluded.
  if (in.peek(Punct{":"}) && !in.peek(Punct{"::"})) {
    PatType typed;
    // For `#[a] x: u8` the attribute belongs to the typed parameter as a whole, not to the pattern
    // `x` inside it.
    typed.attrs = std::move(attrs);
    typed.colon_token = *in.eat_punct(':');
    VL_TRY(Type ty, parse_type(in));
    typed.pat = box(std::move(pat));
    typed.ty = box(std::move(ty));
    return Pat(std::move(typed));
  }
  // With no type, the attributes read above go in front of those the pattern already has, which
  // keeps them in source order. `own` refers into `pat`, so the assignment below updates the
  // pattern that is returned.
  std::vector<Attribute>& own = pat.attrs();
  attrs.insert(attrs.end(), std::make_move_iterator(own.begin()),
               std::make_move_iterator(own.end()));
  own = std::move(attrs);
  return pat;
}

// `for<'a>`? `const`? `static`? `async`? `move`? `|` params `|` (`->` type block | expr)
// e.g. `move |x: &u8, (a, b)| -> u8 { *x }`
auto parse_closure(ParseStream& in, AllowStruct allow) -> Parsed<Expr> {
  ExprClosure node;
  if (in.peek(Kw{"for"})) {
    VL_TRY(node.lifetimes, parse_bound_lifetimes(in));
  }
  // The qualifiers are each optional but come in this fixed order. In `move async |x| x`, `move`
  // is eaten last, so `async` is still in front when the bar is expected and the parse fails.
  node.constness = in.eat(Kw{"const"});
  node.movability = in.eat(Kw{"static"});
  node.asyncness = in.eat(Kw{"async"});
  node.capture = in.eat(Kw{"move"});
  VL_TRY(node.or1_token, in.expect_punct('|'));
  // Bars are taken one at a time, so `||` opens and closes an empty list without entering the
  // loop. A trailing comma is allowed: after `|a,` the loop condition sees the closing bar and
  // stops.
  while (!in.peek(Punct{"|"})) {
    VL_TRY(Pat param, parse_closure_param(in));
    node.inputs.push(std::move(param));
    if (in.peek(Punct{"|"})) {
      break;
    }
    VL_TRY(Span comma, in.expect_punct(','));
    node.inputs.push_punct(comma);
  }
  VL_TRY(node.or2_token, in.expect_punct('|'));
  if (in.peek(Punct{"->"})) {
    node.output.arrow = *in.eat_punct2("->");
    VL_TRY(Type ty, parse_type(in));
    node.output.ty = box(std::move(ty));
    // Once a return type is written, the body has to be a block. Without one, any expression will
    // do, and `allow` is handed on so that a closure in a condition still leaves the brace to the
    // enclosing form.
    ExprBlock body;
    VL_TRY(body.block, parse_block(in));
    node.body = box(Expr(std::move(body)));
  } else {
    VL_TRY(Expr body, parse_expr_with(in, allow));
    node.body = box(std::move(body));
  }
  return Expr(std::move(node));
}

// `builtin` `#` name (args), kept as tokens, e.g. `builtin # offset_of(S, f)`
auto parse_builtin(ParseStream& in) -> Parsed<Expr> {
  ExprVerbatim node;
  // The fork marks where the form begins. `in` goes ahead and checks the shape, then the fork
  // walks over the same tokens and collects them.
  ParseStream start = in.fork();
  in.eat(Kw{"builtin"});
  in.eat_punct('#');
  VL_TRY(Ident name, in.parse_any_ident());
  (void)name;
  VL_TRY(auto args, in.parse_group(Delim::Paren));
  (void)args;
  // Copies whole token trees until the fork has caught up with `in`, so the saved tokens run from
  // `builtin` through the closing parenthesis.
  while (start.pos() < in.pos()) {
    start.take_tree(node.tokens);
  }
  return Expr(std::move(node));
}

// attrs (member `:` expr | ident) in `S { ... }`
auto parse_field_value(ParseStream& in) -> Parsed<FieldValue> {
  FieldValue field;
  if (in.peek(Punct{"#"})) {
    VL_TRY(field.attrs, parse_outer_attributes(in));
  }
  // Tuple structs can be written with numbered members, as in `S { 0: x }`, so a literal is
  // accepted as the member and stored as an Index.
  if (in.peek(kLiteral)) {
    VL_TRY(auto lit, in.parse_literal());
    field.member = Member{Index{lit.first, lit.second, std::nullopt, FloatPart::None}};
  } else if (in.peek_any_ident()) {
    VL_TRY(Ident name, in.parse_any_ident());
    field.member = Member{std::move(name)};
  } else {
    return in.error("expected identifier or integer");
  }
  if (auto colon = in.eat_punct(':')) {
    field.colon_token = colon;
    VL_TRY(Expr value, parse_expr_with(in, AllowStruct::Yes));
    field.expr = box(std::move(value));
    return field;
  }
  // Only a named member can leave out its value. For `S { 0 }` there is no variable to fall back
  // on, so the colon is required.
  const auto* name = vl::get_if<Ident>(&field.member.kind);
  if (name == nullptr) {
    return in.expected(Punct{":"});
  }
  // The shorthand `b` is expanded to a path expression `b`, so `expr` is filled in either way.
  // `colon_token` stays empty and is what tells `S { b }` from `S { b: b }`. The name is copied
  // because the member keeps its own.
  ExprPath shorthand;
  PathSegment seg;
  seg.ident = *name;
  shorthand.path.segments.push(std::move(seg));
  field.expr = box(Expr(std::move(shorthand)));
  return field;
}

// path `{` fields (`..` base?)? `}`, e.g. `S { a: 1, b, ..Default::default() }`
auto parse_struct_literal(ParseStream& in, std::optional<QSelf> qself, Path path) -> Parsed<Expr> {
  // The path, with its optional qualified part, was read by the caller and is moved in here. The
  // stream must stand at the opening brace.
  ExprStruct node;
  node.qself = std::move(qself);
  node.path = std::move(path);
  VL_TRY(auto group, in.parse_group(Delim::Brace));
  node.brace = group.second;
  ParseStream& body = group.first;
  while (!body.is_empty()) {
    // The base comes last. In `S { a, .. }` only `dot2_token` is set and `rest` stays empty.
    // Nothing may follow the base, not even a comma, which expect_end enforces.
    if (body.peek(Punct{".."})) {
      node.dot2_token = *body.eat_punct2("..");
      if (!body.is_empty()) {
        VL_TRY(Expr rest, parse_expr_with(body, AllowStruct::Yes));
        node.rest = box(std::move(rest));
      }
      VL_TRY_STATUS(body.expect_end());
      break;
    }
    VL_TRY(FieldValue field, parse_field_value(body));
    node.fields.push(std::move(field));
    // After a field comes either the end or a comma, so `fields` holds as many commas as values
    // with a trailing comma and one fewer without.
    if (body.is_empty()) {
      break;
    }
    VL_TRY(Span comma, body.expect_punct(','));
    node.fields.push_punct(comma);
  }
  return Expr(std::move(node));
}

// A path, then `!` group (macro), `{ ... }` (struct literal) or nothing.
auto parse_path_or_macro_or_struct(ParseStream& in, AllowStruct allow) -> Parsed<Expr> {
  VL_TRY(auto qpath, parse_qpath(in, /*expr_style=*/true));
  // A macro call needs a plain path. A qualified one such as `<T>::m` is never taken as a macro
  // name, and in `a != b` the `!` belongs to the operator.
  if (!qpath.first && in.peek(Punct{"!"}) && !in.peek(Punct{"!="}) && is_mod_style(qpath.second)) {
    ExprMacro node;
    VL_TRY(node.mac, parse_macro_after_path(in, std::move(qpath.second)));
    return Expr(std::move(node));
  }
  // When struct literals are not allowed, the brace stays in the stream. In `if x { .. }` this
  // makes `x` the condition and leaves the braces as the body.
  if (allow == AllowStruct::Yes && in.peek(kBrace)) {
    return parse_struct_literal(in, std::move(qpath.first), std::move(qpath.second));
  }
  ExprPath node;
  node.qself = std::move(qpath.first);
  node.path = std::move(qpath.second);
  return Expr(std::move(node));
}

// `()`, `(e)`, `(e,)`, `(a, b)`
auto parse_paren_or_tuple(ParseStream& in) -> Parsed<Expr> {
  VL_TRY(auto group, in.parse_group(Delim::Paren));
  ParseStream& inner = group.first;
  if (inner.is_empty()) {
    ExprTuple tuple;
    tuple.paren = group.second;
    return Expr(std::move(tuple));
  }
  VL_TRY(Expr first, parse_expr_with(inner, AllowStruct::Yes));
  // The comma alone tells the two forms apart: `(e)` is a parenthesized expression, while `(e,)`
  // is a tuple of one element.
  if (inner.is_empty()) {
    ExprParen paren;
    paren.paren = group.second;
    paren.expr = box(std::move(first));
    return Expr(std::move(paren));
  }
  ExprTuple tuple;
  tuple.paren = group.second;
  tuple.elems.push(std::move(first));
  VL_TRY(Span comma, inner.expect_punct(','));
  tuple.elems.push_punct(comma);
  VL_TRY(Punctuated<Expr> rest, parse_comma_exprs(inner));
  // Joins the remaining elements to the first, keeping values and commas alternating. For `(a, b,
  // c)` the rest holds `b`, `c` and one comma, so the index test stops a comma being pushed after
  // `c`. For `(e,)` the rest is empty.
  for (size_t i = 0; i < rest.values.size(); ++i) {
    tuple.elems.push(std::move(rest.values[i]));
    if (i < rest.puncts.size()) {
      tuple.elems.push_punct(rest.puncts[i]);
    }
  }
  return Expr(std::move(tuple));
}

// `[a, b]`, `[x; N]`
auto parse_array_or_repeat(ParseStream& in) -> Parsed<Expr> {
  VL_TRY(auto group, in.parse_group(Delim::Bracket));
  ParseStream& inner = group.first;
  if (inner.is_empty()) {
    ExprArray array;
    array.bracket = group.second;
    return Expr(std::move(array));
  }
  VL_TRY(Expr first, parse_expr_with(inner, AllowStruct::Yes));
  // Both forms start with an expression, so the choice waits until the token after it: `;` makes a
  // repeat, anything else a list.
  if (inner.peek(Punct{";"})) {
    ExprRepeat repeat;
    repeat.bracket = group.second;
    repeat.semi_token = *inner.eat_punct(';');
    VL_TRY(Expr len, parse_expr_with(inner, AllowStruct::Yes));
    // A repeat has exactly one length, so `[x; 3, 4]` fails here.
    VL_TRY_STATUS(inner.expect_end());
    repeat.expr = box(std::move(first));
    repeat.len = box(std::move(len));
    return Expr(std::move(repeat));
  }
  ExprArray array;
  array.bracket = group.second;
  array.elems.push(std::move(first));
  if (inner.is_empty()) {
    return Expr(std::move(array));
  }
  // Checked by hand, rather than with expect_punct, so that the message can name both tokens that
  // would have been valid.
  if (!inner.peek(Punct{","})) {
    return inner.error("expected `,` or `;`");
  }
  array.elems.push_punct(*inner.eat_punct(','));
  VL_TRY(Punctuated<Expr> rest, parse_comma_exprs(inner));
  for (size_t i = 0; i < rest.values.size(); ++i) {
    array.elems.push(std::move(rest.values[i]));
    if (i < rest.puncts.size()) {
      array.elems.push_punct(rest.puncts[i]);
    }
  }
  return Expr(std::move(array));
}

// `if` cond block (`else` (if | block))?
auto parse_if(ParseStream& in) -> Parsed<Expr> {
  // An `else if` calls parse_if directly, without passing through the unary parser and its guard.
  // A long chain is real recursion, so each link has to be counted here.
  ExprNesting guard(in);
  if (!guard.ok()) {
    return guard.error();
  }
  ExprIf node;
  VL_TRY(node.if_token, in.expect(Kw{"if"}));
  // Struct literals are off in the condition, or the opening brace of the branch could be read as
  // the fields of `x` in `if x { .. }`.
  VL_TRY(Expr cond, parse_expr_with(in, AllowStruct::No));
  node.cond = box(std::move(cond));
  VL_TRY(node.then_branch, parse_block(in));
  if (auto else_token = in.eat(Kw{"else"})) {
    ElseBranch branch;
    branch.else_token = *else_token;
    Lookahead look = in.lookahead();
    if (look.peek(Kw{"if"})) {
      // An `else if` is stored as a nested ExprIf. In `if a {} else if b {} else {}` the final
      // `else` belongs to the inner node for `b`, and the outer one holds that node as its else
      // branch.
      VL_TRY(Expr next, parse_if(in));
      branch.expr = box(std::move(next));
    } else if (look.peek(kBrace)) {
      ExprBlock block;
      VL_TRY(block.block, parse_block(in));
      branch.expr = box(Expr(std::move(block)));
    } else {
      return look.error();
    }
    node.else_branch = std::move(branch);
  }
  return Expr(std::move(node));
}

// attrs pat (`if` guard)? `=>` body `,`?
auto parse_arm(ParseStream& in) -> Parsed<Arm> {
  Arm arm;
  if (in.peek(Punct{"#"})) {
    VL_TRY(arm.attrs, parse_outer_attributes(in));
  }
  VL_TRY(arm.pat, parse_pat_multi(in));
  if (auto if_token = in.eat(Kw{"if"})) {
    Guard guard;
    guard.if_token = *if_token;
    // The guard ends at `=>`, not at a brace, so struct literals can be allowed here.
    VL_TRY(Expr cond, parse_expr_with(in, AllowStruct::Yes));
    guard.cond = box(std::move(cond));
    arm.guard = std::move(guard);
  }
  VL_TRY(arm.fat_arrow_token, in.expect_punct2("=>"));
  // The early form stops after a block body. In `A => {} (b) => 1` the `(b)` is then left as the
  // next arm's pattern instead of becoming a call on the block.
  VL_TRY(Expr body, parse_expr_early(in));
  // This has to be worked out before `body` is moved away. A block-like body may drop the comma,
  // as may the last arm. `{}.len()` is a method call, not a block, so it needs one.
  bool needs_comma = !is_block_like(body);
  arm.body = box(std::move(body));
  if (needs_comma && !in.is_empty()) {
    VL_TRY(Span comma, in.expect_punct(','));
    arm.comma = comma;
  } else {
    arm.comma = in.eat_punct(',');
  }
  return arm;
}

// `match` scrutinee `{` inner-attrs arms `}`
auto parse_match(ParseStream& in) -> Parsed<Expr> {
  ExprMatch node;
  VL_TRY(node.match_token, in.expect(Kw{"match"}));
  VL_TRY(Expr scrutinee, parse_expr_with(in, AllowStruct::No));
  node.expr = box(std::move(scrutinee));
  VL_TRY(auto group, in.parse_group(Delim::Brace));
  node.brace = group.second;
  ParseStream& body = group.first;
  // Only `#!` starts an inner attribute of the match. A plain `#` is left for parse_arm, as it
  // belongs to the first arm.
  if (body.peek(Punct{"#"}) && body.peek2(Punct{"!"})) {
    VL_TRY(node.inner_attrs, parse_inner_attributes(body));
  }
  while (!body.is_empty()) {
    VL_TRY(Arm arm, parse_arm(body));
    node.arms.push_back(std::move(arm));
  }
  return Expr(std::move(node));
}

// label? (`loop` | `while` | `for`) ... or label block
auto parse_loop_like(ParseStream& in, std::optional<Label> label) -> Parsed<Expr> {
  // `label` is empty for an unlabelled loop and is moved into whichever node is built. The keyword
  // is eaten by the test itself, so each branch starts just after it.
  if (auto loop_token = in.eat(Kw{"loop"})) {
    ExprLoop node;
    node.label = std::move(label);
    node.loop_token = *loop_token;
    VL_TRY(node.body, parse_block(in));
    return Expr(std::move(node));
  }
  if (auto while_token = in.eat(Kw{"while"})) {
    ExprWhile node;
    node.label = std::move(label);
    node.while_token = *while_token;
    VL_TRY(Expr cond, parse_expr_with(in, AllowStruct::No));
    node.cond = box(std::move(cond));
    VL_TRY(node.body, parse_block(in));
    return Expr(std::move(node));
  }
  if (auto for_token = in.eat(Kw{"for"})) {
    ExprForLoop node;
    node.label = std::move(label);
    node.for_token = *for_token;
    VL_TRY(Pat pat, parse_pat_multi(in));
    node.pat = box(std::move(pat));
    VL_TRY(node.in_token, in.expect(Kw{"in"}));
    // As with `while`, the brace after the iterated expression has to open the loop body.
    VL_TRY(Expr iter, parse_expr_with(in, AllowStruct::No));
    node.expr = box(std::move(iter));
    VL_TRY(node.body, parse_block(in));
    return Expr(std::move(node));
  }
  // parse_atom_expr comes here without a label only when it has seen a loop keyword, so from there
  // this case is the labelled block, `'a: { .. }`.
  if (in.peek(kBrace)) {
    ExprBlock node;
    node.label = std::move(label);
    VL_TRY(node.block, parse_block(in));
    return Expr(std::move(node));
  }
  return in.error("expected loop or block expression");
}

// `break` label? expr?
auto parse_break(ParseStream& in, AllowStruct allow) -> Parsed<Expr> {
  ExprBreak node;
  node.break_token = *in.eat(Kw{"break"});
  if (in.peek(kLifetime)) {
    VL_TRY(node.label, in.parse_lifetime());
    // In `break 'a: loop {}` the lifetime is the label of a new loop, not the target of the break.
    // That reading is refused unless parenthesized, and the error covers the text from the
    // lifetime to the colon.
    if (in.peek(Punct{":"}) && !in.peek(Punct{"::"})) {
      return SpannedError{"parentheses required", node.label->apostrophe, in.span()};
    }
  }
  // The value is optional. Where struct literals are off, a brace is not taken as the value, so in
  // `while break {}` the braces remain the loop body.
  if (can_begin_expr(in) && (allow == AllowStruct::Yes || !in.peek(kBrace))) {
    VL_TRY(Expr value, parse_expr_with(in, allow));
    node.expr = box(std::move(value));
  }
  return Expr(std::move(node));
}

// Shared by `return` and `yield`. The caller passes a node whose keyword is already set, and
// `expr` is filled in only if a value follows. `break` has its own version because of its label.
template <class Node>
auto parse_optional_value(ParseStream& in, AllowStruct allow, Node node) -> Parsed<Expr> {
  if (can_begin_expr(in) && (allow == AllowStruct::Yes || !in.peek(kBrace))) {
    VL_TRY(Expr value, parse_expr_with(in, allow));
    node.expr = box(std::move(value));
  }
  return Expr(std::move(node));
}

// Decides from the next tokens alone whether parse_closure should run. `for` counts only with `<`
// after it, which separates `for<'a> |x| ..` from a loop. `const`, `static` and `async` count only
// if another closure token follows, so `const {` is left to the block case.
auto peek_closure_start(const ParseStream& in) -> bool {
  if (in.peek(Punct{"|"}) || in.peek(Kw{"move"})) {
    return true;
  }
  if (in.peek(Kw{"for"})) {
    return in.peek2(Punct{"<"});
  }
  auto opens_closure = [&](size_t n) {
    return in.peek_at(Punct{"|"}, n) || in.peek_at(Kw{"move"}, n) || in.peek_at(Kw{"async"}, n) ||
           in.peek_at(Kw{"static"}, n);
  };
  if (in.peek(Kw{"const"}) || in.peek(Kw{"static"}) || in.peek(Kw{"async"})) {
    return opens_closure(1);
  }
  return false;
}

}  // namespace

auto parse_atom_expr(ParseStream& in, AllowStruct allow) -> Parsed<Expr> {
  // The order of the tests below matters, since several forms share their first token. A group
  // that continues as a path falls through to the path case, which accepts a none-delimited group
  // too.
  if (in.peek_none_group() && !group_continues_path(in, allow)) {
    return parse_expr_group(in);
  }
  if (in.peek(kLiteral) || in.peek(Kw{"true"}) || in.peek(Kw{"false"})) {
    return parse_lit(in);
  }
  // Must come before the closure test, because peek_closure_start also accepts `async move`
  // without looking for the bar.
  if (in.peek(Kw{"async"}) && (in.peek2(kBrace) || (in.peek2(Kw{"move"}) && in.peek3(kBrace)))) {
    return parse_async_block(in);
  }
  if (in.peek(Kw{"try"}) && in.peek2(kBrace)) {
    ExprTryBlock node;
    node.try_token = *in.eat(Kw{"try"});
    VL_TRY(node.block, parse_block(in));
    return Expr(std::move(node));
  }
  if (peek_closure_start(in)) {
    return parse_closure(in, allow);
  }
  // Must come before the path case, where `builtin` would be read as an ordinary name.
  if (in.peek(Kw{"builtin"}) && in.peek2(Punct{"#"})) {
    return parse_builtin(in);
  }
  if (in.peek(kIdent) || in.peek(Punct{"::"}) || in.peek(Punct{"<"}) || in.peek(Kw{"self"}) ||
      in.peek(Kw{"Self"}) || in.peek(Kw{"super"}) || in.peek(Kw{"crate"}) || in.peek_none_group()) {
    return parse_path_or_macro_or_struct(in, allow);
  }
  if (in.peek(kParen)) {
    return parse_paren_or_tuple(in);
  }
  if (in.peek(Kw{"break"})) {
    return parse_break(in, allow);
  }
  if (auto tok = in.eat(Kw{"continue"})) {
    ExprContinue node;
    node.continue_token = *tok;
    if (in.peek(kLifetime)) {
      VL_TRY(node.label, in.parse_lifetime());
    }
    return Expr(std::move(node));
  }
  if (auto tok = in.eat(Kw{"return"})) {
    ExprReturn node;
    node.return_token = *tok;
    return parse_optional_value(in, allow, std::move(node));
  }
  if (auto tok = in.eat(Kw{"yield"})) {
    ExprYield node;
    node.yield_token = *tok;
    return parse_optional_value(in, allow, std::move(node));
  }
  if (auto tok = in.eat(Kw{"become"})) {
    ExprBecome node;
    node.become_token = *tok;
    // Unlike `return` and `yield`, `become` requires its operand, so the value is parsed without
    // first testing for one.
    VL_TRY(Expr value, parse_expr_with(in, allow));
    node.expr = box(std::move(value));
    return Expr(std::move(node));
  }
  if (in.peek(kBracket)) {
    return parse_array_or_repeat(in);
  }
  if (in.peek(Kw{"let"})) {
    return parse_expr_let(in, allow);
  }
  if (in.peek(Kw{"if"})) {
    return parse_if(in);
  }
  if (in.peek(Kw{"match"})) {
    return parse_match(in);
  }
  // `for<` was already taken as a closure above, so a `for` that gets here starts a loop.
  if (in.peek(Kw{"loop"}) || in.peek(Kw{"while"}) || in.peek(Kw{"for"})) {
    return parse_loop_like(in, std::nullopt);
  }
  if (in.peek(Kw{"unsafe"}) && in.peek2(kBrace)) {
    ExprUnsafe node;
    node.unsafe_token = *in.eat(Kw{"unsafe"});
    VL_TRY(node.block, parse_block(in));
    return Expr(std::move(node));
  }
  if (in.peek(Kw{"const"}) && in.peek2(kBrace)) {
    ExprConst node;
    node.const_token = *in.eat(Kw{"const"});
    VL_TRY(node.block, parse_block(in));
    return Expr(std::move(node));
  }
  if (in.peek(kBrace)) {
    ExprBlock node;
    VL_TRY(node.block, parse_block(in));
    return Expr(std::move(node));
  }
  if (in.peek(Punct{".."})) {
    return parse_prefix_range(in, allow);
  }
  if (auto tok = in.eat(Kw{"_"})) {
    ExprInfer node;
    node.underscore_token = *tok;
    return Expr(std::move(node));
  }
  // A lifetime can open an expression only as a label, so the colon and a loop or block are
  // required after it.
  if (in.peek(kLifetime)) {
    VL_TRY(Label label, parse_label(in));
    return parse_loop_like(in, std::move(label));
  }
  return in.error("expected expression");
}

}  // namespace vl
