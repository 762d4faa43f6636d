// Blocks and statements: parsing, then printing.
#include "syntax/stmt.h"

#include "parse/parse_stream.h"
#include "syntax/expr.h"

namespace vl {
namespace {

// Whether an item starts here (after its outer attributes), as opposed to
// an expression that begins with the same keyword: `unsafe {}`,
// `const {}`, `static || {}`, `async move {}`.
auto peek_item_start(const ParseStream& in) -> bool {
  auto kw = [&](std::string_view text, size_t n = 0) { return in.peek_at(Kw{text}, n); };
  // These words start an item whatever follows, so they need no second look.
  if (kw("pub") || kw("extern") || kw("use") || kw("fn") || kw("mod") || kw("type") ||
      kw("struct") || kw("enum") || kw("trait") || kw("impl") || kw("macro")) {
    return true;
  }
  // `static mut X` and `static X` are items; `static || {}`, `static move || {}` and `static
  // async` forms are closures.
  if (kw("static")) {
    return kw("mut", 1) || (in.peek2(kIdent) && !kw("async", 1) && !kw("move", 1));
  }
  // `const` is taken as an item unless the next tokens show a block or closure. `const async`
  // needs a third token: `const async fn` is an item, `const async {}` is not.
  if (kw("const")) {
    return !(in.peek2(kBrace) || kw("static", 1) || kw("move", 1) || in.peek2(Punct{"|"}) ||
             (kw("async", 1) && !(kw("unsafe", 2) || kw("extern", 2) || kw("fn", 2))));
  }
  if (kw("unsafe")) {
    return !in.peek2(kBrace);
  }
  if (kw("async")) {
    return kw("unsafe", 1) || kw("extern", 1) || kw("fn", 1);
  }
  // This word and the three below are also ordinary names, so the token after them decides: `union
  // U` starts an item, `union = 1` an expression.
  if (kw("union")) {
    return in.peek2(kIdent);
  }
  if (kw("auto")) {
    return kw("trait", 1);
  }
  if (kw("default")) {
    return kw("impl", 1) || kw("unsafe", 1) || kw("fn", 1) || kw("async", 1) || kw("const", 1);
  }
  if (kw("safe")) {
    return kw("fn", 1) || kw("static", 1);
  }
  // `macro_rules! name { ... }` and other macros that name an item.
  ParseStream ahead = in.fork();
  // Only the fork moves, so `in` still stands at the start of the statement. A name after `!`
  // makes the macro an item; `m!(x)` and `a != b` are not.
  if (parse_path_mod_style(ahead).ok() && ahead.peek(Punct{"!"}) && !ahead.peek(Punct{"!="})) {
    return ahead.peek_at(kIdent, 1) || ahead.peek_at(Kw{"try"}, 1);
  }
  return false;
}

// Semi is for items that may hold braces before their end, as in `use a::{b, c};`, so only `;`
// stops them. BraceOrSemi also stops after a body, and Macro has its own shape: `!`, optional
// name, group.
enum class ItemEnd : uint8_t { BraceOrSemi, Semi, Macro };

// How the item ahead ends, from its leading keywords.
auto item_end(const ParseStream& in) -> ItemEnd {
  for (size_t n = 0;; ++n) {
    std::string_view text = in.ident_text_ahead(n);
    if (text == "use" || text == "static" || text == "type") {
      return ItemEnd::Semi;
    }
    // `const fn` and the like use `const` as a modifier, so the search goes on; in `const X: T =
    // ...;` it is the item itself.
    if (text == "const") {
      std::string_view next = in.ident_text_ahead(n + 1);
      if (next == "fn" || next == "unsafe" || next == "async" || next == "extern") {
        continue;
      }
      return ItemEnd::Semi;
    }
    if (text == "extern" && in.ident_text_ahead(n + 1) == "crate") {
      return ItemEnd::Semi;
    }
    // Modifiers are stepped over, along with the string in `extern "C"` and the parentheses in
    // `pub(crate)`, which count only right after `pub`.
    if (text == "pub" || text == "extern" || text == "unsafe" || text == "async" ||
        text == "default" || text == "auto" || text == "safe" || in.peek_at(kLiteral, n) ||
        (n > 0 && in.peek_at(kParen, n) && in.ident_text_ahead(n - 1) == "pub")) {
      continue;
    }
    // An empty text means that no word is ahead, as at the brace of `extern "C" { }`, which ends
    // with that brace.
    if (text.empty() || text == "fn" || text == "struct" || text == "enum" || text == "union" ||
        text == "trait" || text == "impl" || text == "mod" || text == "macro") {
      return ItemEnd::BraceOrSemi;
    }
    return ItemEnd::Macro;
  }
}

// Copies token trees into `out` up to and including the one that ends
// the item: a `;` or, for BraceOrSemi, a brace group outside `<...>`.
auto take_item_tokens(ParseStream& in, ItemEnd end, TokenStream& out) -> Status {
  if (end == ItemEnd::Macro) {
    // path `!` name group `;`?
    while (!in.peek(Punct{"!"})) {
      if (!in.take_tree(out)) {
        return in.error("expected `!`");
      }
    }
    in.take_tree(out);
    // The name is optional here, and any identifier will do, so a keyword such as `try` is
    // accepted too.
    if (in.peek_any_ident()) {
      in.take_tree(out);
    }
    // The delimiter has to be noted before the group is taken. `macro_rules! m { }` ends with its
    // brace, while a group in parentheses or square brackets must be followed by `;`.
    bool brace = in.peek(kBrace);
    if (!in.peek(kParen) && !in.peek(kBracket) && !brace) {
      return in.error("expected one of: parentheses, square brackets, curly braces");
    }
    in.take_tree(out);
    if (!brace) {
      if (!in.peek(Punct{";"})) {
        return in.expected(Punct{";"});
      }
      in.take_tree(out);
    }
    return ok_status();
  }
  // Depth inside `<...>`, so that in `impl Tr<{ N }> for S { }` the first brace, at depth 1, is
  // copied as an argument and the second, at depth 0, ends the item.
  int angle = 0;
  for (;;) {
    // Looks at the next token without taking it. Groups are later taken whole, so the `;` inside
    // `[u8; 4]` is not seen here and cannot end the item.
    const Token* t = in.raw();
    if (t == nullptr) {
      return in.error(end == ItemEnd::Semi ? "expected `;`" : "expected `;` or curly braces");
    }
    if (t->kind == TokenKind::Punct) {
      if (t->ch == ';') {
        in.take_tree(out);
        return ok_status();
      }
      // `->` is copied as a pair so that its `>` does not close an angle bracket. In `impl<F: Fn()
      // -> u8>` the depth stays 1 until the last `>`. The position check comes before the next
      // token is read.
      if (t->ch == '-' && t->spacing == Spacing::Joint && in.pos() + 1 < in.end() &&
          in.stream()[in.pos() + 1].kind == TokenKind::Punct &&
          in.stream()[in.pos() + 1].ch == '>') {
        in.take_tree(out);
        in.take_tree(out);
        continue;
      }
      if (t->ch == '<') {
        ++angle;
      } else if (t->ch == '>' && angle > 0) {
        --angle;
      }
    } else if (end == ItemEnd::BraceOrSemi && angle == 0 && t->kind == TokenKind::Open &&
               t->delim == Delim::Brace) {
      in.take_tree(out);
      return ok_status();
    }
    in.take_tree(out);
  }
}

// `let` pat (`:` type)? (`=` expr (`else` block)?)? `;`
auto parse_local(ParseStream& in, std::vector<Attribute> attrs) -> Parsed<Local> {
  Local local;
  local.attrs = std::move(attrs);
  VL_TRY(local.let_token, in.expect(Kw{"let"}));
  VL_TRY(Pat pat, parse_pat_single(in));
  // An annotated pattern is wrapped: `x: u8` becomes a PatType around `x`. The old pattern is
  // moved into the box before `pat` is given the new one.
  if (in.peek(Punct{":"}) && !in.peek(Punct{"::"})) {
    PatType typed;
    typed.colon_token = *in.eat_punct(':');
    VL_TRY(Type ty, parse_type(in));
    typed.pat = box(std::move(pat));
    typed.ty = box(std::move(ty));
    pat = Pat(std::move(typed));
  }
  local.pat = std::move(pat);
  if (in.peek(Punct{"="}) && !in.peek(Punct{"=="}) && !in.peek(Punct{"=>"})) {
    LocalInit init;
    init.eq_token = *in.eat_punct('=');
    VL_TRY(Expr value, parse_expr(in));
    // Asked before the value is moved away. After an initialiser that ends in a brace, `else` is
    // not taken, so the check for `;` below fails on it.
    bool brace_end = ends_with_brace(value);
    init.expr = box(std::move(value));
    if (!brace_end && in.peek(Kw{"else"})) {
      LocalElse diverge;
      diverge.else_token = *in.eat(Kw{"else"});
      ExprBlock block;
      VL_TRY(block.block, parse_block(in));
      diverge.diverge = box(Expr(std::move(block)));
      init.diverge = std::move(diverge);
    }
    local.init = std::move(init);
  }
  // The `;` is required even for the last statement of a block, unlike for an expression.
  VL_TRY(local.semi_token, in.expect_punct(';'));
  return local;
}

// The order of the checks matters: attributes are read first, so the tests see the real start of
// the statement, then come brace macros, `let`, items and, when nothing else fits, expressions.
// The attributes are passed on to whichever form is chosen.
auto parse_stmt(ParseStream& in) -> Parsed<Stmt> {
  std::vector<Attribute> attrs;
  if (in.peek(Punct{"#"})) {
    VL_TRY(attrs, parse_outer_attributes(in));
  }
  // `m! { ... }` stands alone unless `.` or `?` continues it.
  ParseStream ahead = in.fork();
  // `m! { }.len()` is left to the expression parser, but `m! { } ..` is not, since `..` does not
  // continue the macro as a method call would.
  if (parse_path_mod_style(ahead).ok() && ahead.peek(Punct{"!"}) && !ahead.peek(Punct{"!="}) &&
      ahead.peek2(kBrace) &&
      !((ahead.peek3(Punct{"."}) && !ahead.peek3(Punct{".."})) || ahead.peek3(Punct{"?"}))) {
    StmtMacro node;
    node.attrs = std::move(attrs);
    VL_TRY(Path path, parse_path_mod_style(in));
    VL_TRY(node.mac, parse_macro_after_path(in, std::move(path)));
    // Taking the `;` here keeps it with the macro; otherwise parse_block_stmts would record it as
    // an empty statement.
    node.semi_token = in.eat_punct(';');
    return Stmt{std::move(node)};
  }
  if (in.peek(Kw{"let"}) && !in.peek_none_group()) {
    VL_TRY(Local local, parse_local(in, std::move(attrs)));
    return Stmt{std::move(local)};
  }
  if (peek_item_start(in)) {
    StmtItem item;
    item.attrs = std::move(attrs);
    // The item is not parsed any further: its tokens are copied as they are, with the attributes
    // kept apart and printed before them.
    VL_TRY_STATUS(take_item_tokens(in, item_end(in), item.tokens));
    return Stmt{std::move(item)};
  }
  VL_TRY(Expr e, parse_expr_early(in, std::move(attrs)));
  std::optional<Span> semi = in.eat_punct(';');
  // A macro call that makes up the whole expression, such as `m!(x);`, is stored as a StmtMacro,
  // with its attributes taken back from the expression. `m!(x) + 1` stays an expression.
  if (auto* mac = vl::get_if<ExprMacro>(&e.kind)) {
    StmtMacro node;
    node.attrs = std::move(mac->attrs);
    node.mac = std::move(mac->mac);
    node.semi_token = semi;
    return Stmt{std::move(node)};
  }
  StmtExpr node;
  node.expr = box(std::move(e));
  node.semi_token = semi;
  return Stmt{std::move(node)};
}

// Tells whether another statement may not follow directly. `x` and `m!(x)` without `;` need one;
// block-like expressions and `m! { }` end by themselves. The other kinds have already read their
// own ending.
auto requires_semicolon(const Stmt& stmt) -> bool {
  if (const auto* e = vl::get_if<StmtExpr>(&stmt.kind)) {
    return !e->semi_token && !is_block_like(*e->expr);
  }
  if (const auto* m = vl::get_if<StmtMacro>(&stmt.kind)) {
    return !m->semi_token && m->mac.delim != Delim::Brace;
  }
  return false;
}

}  // namespace

auto parse_block_stmts(ParseStream& in) -> Parsed<std::vector<Stmt>> {
  std::vector<Stmt> stmts;
  for (;;) {
    // Each extra `;` is kept as an empty statement, so printing gives it back.
    while (auto semi = in.eat_punct(';')) {
      stmts.push_back(Stmt{StmtEmpty{*semi}});
    }
    if (in.is_empty()) {
      return stmts;
    }
    VL_TRY(Stmt stmt, parse_stmt(in));
    // Worked out before the statement is moved into the list. It matters only if more tokens
    // follow: `{ a }` is accepted with `a` as its last expression, `{ a b }` is an error.
    bool needs_semi = requires_semicolon(stmt);
    stmts.push_back(std::move(stmt));
    if (in.is_empty()) {
      return stmts;
    }
    if (needs_semi) {
      return in.error("unexpected token, expected `;`");
    }
  }
}

// `{` `#![inner]`* stmts `}`, e.g. `{ let x: u8 = 1; x }`
auto parse_block(ParseStream& in) -> Parsed<Block> {
  // Blocks nest through their statements, so the limit is checked before the brace is read and the
  // guard is held until the block is done.
  ExprNesting guard(in);
  if (!guard.ok()) {
    return guard.error();
  }
  Block block;
  VL_TRY(auto group, in.parse_group(Delim::Brace));
  block.brace = group.second;
  // Only `#!` starts an inner attribute; a plain `#` belongs to the first statement and is left
  // for parse_stmt.
  if (group.first.peek(Punct{"#"}) && group.first.peek2(Punct{"!"})) {
    VL_TRY(block.inner_attrs, parse_inner_attributes(group.first));
  }
  VL_TRY(block.stmts, parse_block_stmts(group.first));
  return block;
}

void to_tokens(const Stmt& node, TokenStream& out) {
  if (const auto* local = vl::get_if<Local>(&node.kind)) {
    attrs_to_tokens(local->attrs, out);
    out.ident("let", local->let_token);
    to_tokens(local->pat, out);
    if (local->init) {
      out.punct('=', Spacing::Alone, local->init->eq_token);
      to_tokens(*local->init->expr, out);
      if (local->init->diverge) {
        out.ident("else", local->init->diverge->else_token);
        to_tokens(*local->init->diverge->diverge, out);
      }
    }
    out.punct(';', Spacing::Alone, local->semi_token);
  } else if (const auto* item = vl::get_if<StmtItem>(&node.kind)) {
    attrs_to_tokens(item->attrs, out);
    out.append(item->tokens);
  } else if (const auto* e = vl::get_if<StmtExpr>(&node.kind)) {
    to_tokens(*e->expr, out);
    if (e->semi_token) {
      out.punct(';', Spacing::Alone, *e->semi_token);
    }
  } else if (const auto* m = vl::get_if<StmtMacro>(&node.kind)) {
    attrs_to_tokens(m->attrs, out);
    to_tokens(m->mac, out);
    if (m->semi_token) {
      out.punct(';', Spacing::Alone, *m->semi_token);
    }
  } else {
    // Only StmtEmpty is left at this point; a new kind of statement needs its own branch above, or
    // this access asks for the wrong alternative.
    out.punct(';', Spacing::Alone, vl::get<StmtEmpty>(node.kind).semi_token);
  }
}

void to_tokens(const Block& node, TokenStream& out) {
  out.open(Delim::Brace, node.brace);
  attrs_to_tokens(node.inner_attrs, out);
  // No separators are added between statements, so one that needs a `;` must carry it in its own
  // node.
  for (const Stmt& s : node.stmts) {
    to_tokens(s, out);
  }
  out.close();
}

}  // namespace vl
