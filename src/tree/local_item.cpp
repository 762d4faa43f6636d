// Items inside blocks: where one starts, and how far its tokens reach.
#include "tree/expr_grammar.h"

namespace vl {
namespace {

enum class ItemEnd : uint8_t { BraceOrSemi, Semi, Macro };

// How the item ahead ends, from its leading keywords.
auto item_end(const ParseStream& in) -> ItemEnd {
  for (size_t n = 0;; ++n) {
    std::string_view text = in.ident_text_ahead(n);
    if (text == "use" || text == "static" || text == "type") {
      return ItemEnd::Semi;
    }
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
    if (text == "pub" || text == "extern" || text == "unsafe" || text == "async" ||
        text == "default" || text == "auto" || text == "safe" || in.peek_at(kLiteral, n) ||
        (n > 0 && in.peek_at(kParen, n) && in.ident_text_ahead(n - 1) == "pub")) {
      continue;
    }
    if (text.empty() || text == "fn" || text == "struct" || text == "enum" || text == "union" ||
        text == "trait" || text == "impl" || text == "mod" || text == "macro") {
      return ItemEnd::BraceOrSemi;
    }
    return ItemEnd::Macro;
  }
}

// Passes the token trees up to and including the one that ends the item:
// a `;` or, for BraceOrSemi, a brace group outside `<...>`.
auto skip_item_tokens(ParseStream& in, ItemEnd end) -> Status {
  if (end == ItemEnd::Macro) {
    // path `!` name group `;`?
    while (!in.peek(Punct{"!"})) {
      if (!in.skip_tree()) {
        return in.error("expected `!`");
      }
    }
    in.skip_tree();
    if (in.peek_any_ident()) {
      in.skip_tree();
    }
    bool brace = in.peek(kBrace);
    if (!in.peek(kParen) && !in.peek(kBracket) && !brace) {
      return in.error("expected one of: parentheses, square brackets, curly braces");
    }
    in.skip_tree();
    if (!brace) {
      if (!in.peek(Punct{";"})) {
        return in.expected(Punct{";"});
      }
      in.skip_tree();
    }
    return ok_status();
  }
  int angle = 0;
  for (;;) {
    const Token* t = in.raw();
    if (t == nullptr) {
      return in.error(end == ItemEnd::Semi ? "expected `;`" : "expected `;` or curly braces");
    }
    if (t->kind == TokenKind::Punct) {
      if (t->ch == ';') {
        in.skip_tree();
        return ok_status();
      }
      if (t->ch == '-' && t->spacing == Spacing::Joint && in.pos() + 1 < in.end() &&
          in.stream()[in.pos() + 1].kind == TokenKind::Punct &&
          in.stream()[in.pos() + 1].ch == '>') {
        in.skip_tree();
        in.skip_tree();
        continue;
      }
      if (t->ch == '<') {
        ++angle;
      } else if (t->ch == '>' && angle > 0) {
        --angle;
      }
    } else if (end == ItemEnd::BraceOrSemi && angle == 0 && t->kind == TokenKind::Open &&
               t->delim == Delim::Brace) {
      in.skip_tree();
      return ok_status();
    }
    in.skip_tree();
  }
}

}  // namespace

auto peek_item_start(Parser& p) -> bool {
  auto kw = [&](std::string_view text, size_t n = 0) { return p.peek_at(Kw{text}, n); };
  if (kw("pub") || kw("extern") || kw("use") || kw("fn") || kw("mod") || kw("type") ||
      kw("struct") || kw("enum") || kw("trait") || kw("impl") || kw("macro")) {
    return true;
  }
  if (kw("static")) {
    return kw("mut", 1) || (p.peek2(kIdent) && !kw("async", 1) && !kw("move", 1));
  }
  if (kw("const")) {
    return !(p.peek2(kBrace) || kw("static", 1) || kw("move", 1) || p.peek2(Punct{"|"}) ||
             (kw("async", 1) && !(kw("unsafe", 2) || kw("extern", 2) || kw("fn", 2))));
  }
  if (kw("unsafe")) {
    return !p.peek2(kBrace);
  }
  if (kw("async")) {
    return kw("unsafe", 1) || kw("extern", 1) || kw("fn", 1);
  }
  if (kw("union")) {
    return p.peek2(kIdent);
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
  TreeBuilder::Mark mark = p.mark();
  Parser ahead = p.fork();
  bool found = parse_path_mod_style(ahead).ok() && ahead.peek(Punct{"!"}) &&
               !ahead.peek(Punct{"!="}) &&
               (ahead.peek_at(kIdent, 1) || ahead.peek_at(Kw{"try"}, 1));
  p.rewind(mark);
  return found;
}

auto parse_local_item(Parser& p, NodeId attrs) -> Status {
  NodeId node = p.open(NodeKind::StmtItem);
  uint32_t begin = p.pos();
  VL_TRY_STATUS(skip_item_tokens(p, item_end(p)));
  p.builder().leaf(NodeKind::Tokens, begin, p.pos());
  p.close(node);
  if (attrs < node) {
    enclose(p, attrs, node, nullptr, 0);
  }
  return ok_status();
}

}  // namespace vl
