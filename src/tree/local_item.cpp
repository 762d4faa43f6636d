// Items inside blocks: where one starts, how far its tokens reach, and the
// item grammar that reads them whole.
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

// ---- Items, read whole ----

// Where an item stands: among a block's statements or a module's items,
// in a trait or impl body, or in an `extern` block.
enum class ItemPlace : uint8_t { Block, Assoc, Foreign };

auto parse_item_after_attrs(Parser& p, ItemPlace place) -> Status;

// Outer attributes and an item, the item taking them.
auto parse_item_with_attrs(Parser& p, ItemPlace place) -> Status {
  NodeId attrs = p.next_id();
  if (p.peek(Punct{"#"})) {
    VL_TRY_STATUS(parse_outer_attributes(p));
  }
  NodeId item = p.next_id();
  VL_TRY_STATUS(parse_item_after_attrs(p, place));
  if (attrs < item) {
    enclose(p, attrs, item, nullptr, 0);
  }
  return ok_status();
}

// `{` inner-attrs item* `}`: the items of a module, trait, impl or
// `extern` block, as children of the open `owner`.
auto parse_item_body(Parser& p, ItemPlace place) -> Status {
  VL_TRY(auto group, p.parse_group(Delim::Brace));
  Parser& body = group.first;
  if (body.peek(Punct{"#"}) && body.peek2(Punct{"!"})) {
    VL_TRY_STATUS(parse_inner_attributes(body));
  }
  while (!body.is_empty()) {
    VL_TRY_STATUS(parse_item_with_attrs(body, place));
  }
  return ok_status();
}

auto peek_abi_string(const ParseStream& in) -> bool {
  if (!in.peek(kLiteral)) {
    return false;
  }
  std::string_view text = in.stream().text_of(in.index_ahead(0));
  return !text.empty() && (text[0] == '"' || (text.size() > 1 && text[0] == 'r' &&
                                              (text[1] == '"' || text[1] == '#')));
}

// `extern` `"abi"`?
auto parse_item_abi(Parser& p) -> Status {
  NodeId abi = p.open(NodeKind::Abi);
  VL_TRY_STATUS(p.expect(Kw{"extern"}));
  if (peek_abi_string(p)) {
    VL_TRY_STATUS(p.literal_node());
  }
  p.close(abi);
  return ok_status();
}

// Whether a method receiver starts here: `&` lifetime? `mut`? `self`, or
// `mut`? `self`, not followed by `::`.
auto peek_receiver(const ParseStream& in) -> bool {
  ParseStream ahead(in);
  if (ahead.eat_punct('&')) {
    if (ahead.peek(kLifetime)) {
      ahead.skip_tree();
    }
  }
  (void)ahead.eat(Kw{"mut"});
  return ahead.peek(Kw{"self"}) && !ahead.peek2(Punct{"::"});
}

// attrs (receiver | `...` | pat `:` (type | `...`))
// e.g. `&'a mut self`, `self: Box<Self>`, `(a, b): (u8, u8)`, `args: ...`
auto parse_fn_param(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::PatType);
  if (p.peek(Punct{"#"})) {
    VL_TRY_STATUS(parse_outer_attributes(p));
  }
  if (peek_receiver(p)) {
    p.set_kind(node, NodeKind::Receiver);
    if (p.eat_punct('&')) {
      p.set_flag(node, kFlagRef);
      if (p.peek(kLifetime)) {
        VL_TRY_STATUS(p.lifetime_node());
      }
    }
    if (p.eat(Kw{"mut"})) {
      p.set_flag(node, kFlagMut);
    }
    VL_TRY_STATUS(p.any_ident_node());
    if (p.peek(Punct{":"}) && !p.peek(Punct{"::"})) {
      (void)p.eat_punct(':');
      VL_TRY_STATUS(parse_type(p));
    }
    p.close(node);
    return ok_status();
  }
  if (p.peek(Punct{"..."})) {
    p.set_kind(node, NodeKind::FnVariadic);
    (void)p.eat_op("...");
    p.close(node);
    return ok_status();
  }
  VL_TRY_STATUS(parse_pat_single(p));
  VL_TRY_STATUS(p.expect_punct(':'));
  if (p.peek(Punct{"..."})) {
    p.set_kind(node, NodeKind::FnVariadic);
    (void)p.eat_op("...");
  } else {
    VL_TRY_STATUS(parse_type(p));
  }
  p.close(node);
  return ok_status();
}

// qualifiers `fn` ident generics `(` params `)` return-type where? (block | `;`)
// into the open `node`, e.g. `const unsafe extern "C" fn f<T>(x: T) -> T where T: Copy { x }`
auto parse_fn_item(Parser& p, NodeId node) -> Status {
  p.set_kind(node, NodeKind::ItemFn);
  (void)p.eat(Kw{"default"});
  if (p.eat(Kw{"const"})) {
    p.set_flag(node, kFlagConst);
  }
  (void)p.eat(Kw{"async"});
  if (p.eat(Kw{"unsafe"})) {
    p.set_flag(node, kFlagUnsafe);
  } else {
    (void)p.eat(Kw{"safe"});
  }
  if (p.peek(Kw{"extern"})) {
    VL_TRY_STATUS(parse_item_abi(p));
  }
  VL_TRY_STATUS(p.expect(Kw{"fn"}));
  VL_TRY_STATUS(p.ident_node());
  VL_TRY_STATUS(parse_generics(p));
  VL_TRY(auto group, p.parse_group(Delim::Paren));
  Parser& params = group.first;
  while (!params.is_empty()) {
    VL_TRY_STATUS(parse_fn_param(params));
    if (params.is_empty()) {
      break;
    }
    VL_TRY_STATUS(params.expect_punct(','));
  }
  VL_TRY_STATUS(parse_return_type(p));
  VL_TRY_STATUS(parse_where_clause(p));
  if (p.eat_punct(';')) {
    p.set_flag(node, kFlagSemi);
  } else {
    VL_TRY_STATUS(parse_block(p));
  }
  p.close(node);
  return ok_status();
}

// `const` (ident | `_`) `:` type (`=` expr)? `;`, or
// `static` `mut`? ident `:` type (`=` expr)? `;`
auto parse_const_or_static(Parser& p, NodeId node) -> Status {
  if (p.eat(Kw{"static"})) {
    p.set_kind(node, NodeKind::ItemStatic);
    if (p.eat(Kw{"mut"})) {
      p.set_flag(node, kFlagMut);
    }
    VL_TRY_STATUS(p.ident_node());
  } else {
    p.set_kind(node, NodeKind::ItemConst);
    VL_TRY_STATUS(p.expect(Kw{"const"}));
    if (p.peek(Kw{"_"})) {
      VL_TRY_STATUS(p.any_ident_node());
    } else {
      VL_TRY_STATUS(p.ident_node());
    }
  }
  VL_TRY_STATUS(p.expect_punct(':'));
  VL_TRY_STATUS(parse_type(p));
  if (p.peek(Punct{"="}) && !p.peek(Punct{"=="}) && !p.peek(Punct{"=>"})) {
    (void)p.eat_punct('=');
    VL_TRY_STATUS(parse_expr(p));
  }
  VL_TRY_STATUS(p.expect_punct(';'));
  p.close(node);
  return ok_status();
}

// `type` ident generics (`:` bounds)? where? (`=` type)? where? `;`
auto parse_type_item(Parser& p, NodeId node) -> Status {
  p.set_kind(node, NodeKind::ItemType);
  VL_TRY_STATUS(p.expect(Kw{"type"}));
  VL_TRY_STATUS(p.ident_node());
  VL_TRY_STATUS(parse_generics(p));
  if (p.peek(Punct{":"}) && !p.peek(Punct{"::"})) {
    (void)p.eat_punct(':');
    VL_TRY_STATUS(parse_bounds(p));
  }
  VL_TRY_STATUS(parse_where_clause(p));
  if (p.peek(Punct{"="}) && !p.peek(Punct{"=="}) && !p.peek(Punct{"=>"})) {
    (void)p.eat_punct('=');
    VL_TRY_STATUS(parse_type(p));
    VL_TRY_STATUS(parse_where_clause(p));
  }
  VL_TRY_STATUS(p.expect_punct(';'));
  p.close(node);
  return ok_status();
}

// `unsafe`? `auto`? `trait` ident generics (`:` bounds)? where? `{` items `}`
// | `trait` ident generics `=` bounds where? `;`
auto parse_trait_item(Parser& p, NodeId node) -> Status {
  p.set_kind(node, NodeKind::ItemTrait);
  if (p.eat(Kw{"unsafe"})) {
    p.set_flag(node, kFlagUnsafe);
  }
  (void)p.eat(Kw{"auto"});
  VL_TRY_STATUS(p.expect(Kw{"trait"}));
  VL_TRY_STATUS(p.ident_node());
  VL_TRY_STATUS(parse_generics(p));
  if (p.peek(Punct{"="}) && !p.peek(Punct{"=="})) {
    p.set_kind(node, NodeKind::ItemTraitAlias);
    (void)p.eat_punct('=');
    VL_TRY_STATUS(parse_bounds(p));
    VL_TRY_STATUS(parse_where_clause(p));
    VL_TRY_STATUS(p.expect_punct(';'));
    p.close(node);
    return ok_status();
  }
  if (p.peek(Punct{":"}) && !p.peek(Punct{"::"})) {
    (void)p.eat_punct(':');
    VL_TRY_STATUS(parse_bounds(p));
  }
  VL_TRY_STATUS(parse_where_clause(p));
  VL_TRY_STATUS(parse_item_body(p, ItemPlace::Assoc));
  p.close(node);
  return ok_status();
}

// Whether `impl <` opens generic parameters rather than a qualified type.
auto peek_impl_generics(const ParseStream& in) -> bool {
  if (!in.peek(Punct{"<"})) {
    return false;
  }
  if (in.peek2(Punct{">"}) || in.peek2(Punct{"#"}) || in.peek2(Kw{"const"})) {
    return true;
  }
  return (in.peek2(kIdent) || in.peek2(kLifetime)) &&
         (in.peek3(Punct{":"}) || in.peek3(Punct{","}) || in.peek3(Punct{">"}) ||
          in.peek3(Punct{"="}));
}

// `default`? `unsafe`? `impl` generics `const`? `!`? (path `for`)? type where? `{` items `}`
// e.g. `impl<'a, T: X> Tr<'a> for S<T> where T: 'a { fn f(&self) {} }`
auto parse_impl_item(Parser& p, NodeId node) -> Status {
  p.set_kind(node, NodeKind::ItemImpl);
  (void)p.eat(Kw{"default"});
  if (p.eat(Kw{"unsafe"})) {
    p.set_flag(node, kFlagUnsafe);
  }
  VL_TRY_STATUS(p.expect(Kw{"impl"}));
  if (peek_impl_generics(p)) {
    VL_TRY_STATUS(parse_generics(p));
  } else {
    p.close(p.open(NodeKind::Generics));
  }
  if (p.peek(Kw{"const"})) {
    (void)p.eat(Kw{"const"});
    p.set_flag(node, kFlagConst);
  }
  // `impl ! {}` is for the never type.
  bool negative = p.peek(Punct{"!"}) && !p.peek(Punct{"!="}) && !p.peek2(kBrace);
  if (negative) {
    (void)p.eat_punct('!');
  }
  // A trait is a path before `for`; read it as a type first, as syn does.
  TreeBuilder::Mark mark = p.mark();
  Parser ahead = p.fork();
  bool has_trait = parse_type(ahead).succeeded() && ahead.peek(Kw{"for"});
  p.rewind(mark);
  if (has_trait) {
    VL_TRY_STATUS(parse_path(p, /*expr_style=*/false));
    VL_TRY_STATUS(p.expect(Kw{"for"}));
  } else if (negative) {
    return p.error("expected `for` after a negative trait");
  }
  VL_TRY_STATUS(parse_type(p));
  VL_TRY_STATUS(parse_where_clause(p));
  VL_TRY_STATUS(parse_item_body(p, ItemPlace::Assoc));
  p.close(node);
  return ok_status();
}

// `unsafe`? `mod` ident (`;` | `{` items `}`)
auto parse_mod_item(Parser& p, NodeId node) -> Status {
  p.set_kind(node, NodeKind::ItemMod);
  if (p.eat(Kw{"unsafe"})) {
    p.set_flag(node, kFlagUnsafe);
  }
  VL_TRY_STATUS(p.expect(Kw{"mod"}));
  VL_TRY_STATUS(p.ident_node());
  if (p.eat_punct(';')) {
    p.set_flag(node, kFlagSemi);
  } else {
    VL_TRY_STATUS(parse_item_body(p, ItemPlace::Block));
  }
  p.close(node);
  return ok_status();
}

// `unsafe`? `extern` abi? `{` foreign items `}`
auto parse_foreign_mod(Parser& p, NodeId node) -> Status {
  p.set_kind(node, NodeKind::ItemForeignMod);
  if (p.eat(Kw{"unsafe"})) {
    p.set_flag(node, kFlagUnsafe);
  }
  VL_TRY_STATUS(parse_item_abi(p));
  VL_TRY_STATUS(parse_item_body(p, ItemPlace::Foreign));
  p.close(node);
  return ok_status();
}

// `extern` `crate` (ident | `self`) (`as` (ident | `_`))? `;`
auto parse_extern_crate(Parser& p, NodeId node) -> Status {
  p.set_kind(node, NodeKind::ItemExternCrate);
  (void)p.eat(Kw{"extern"});
  VL_TRY_STATUS(p.expect(Kw{"crate"}));
  if (p.peek(Kw{"self"})) {
    VL_TRY_STATUS(p.any_ident_node());
  } else {
    VL_TRY_STATUS(p.ident_node());
  }
  if (p.eat(Kw{"as"})) {
    if (p.peek(Kw{"_"})) {
      VL_TRY_STATUS(p.any_ident_node());
    } else {
      VL_TRY_STATUS(p.ident_node());
    }
  }
  VL_TRY_STATUS(p.expect_punct(';'));
  p.close(node);
  return ok_status();
}

// `use` tree `;`, the tree kept as its tokens (it names no type).
auto parse_use_item(Parser& p, NodeId node) -> Status {
  p.set_kind(node, NodeKind::ItemUse);
  VL_TRY_STATUS(p.expect(Kw{"use"}));
  uint32_t begin = p.pos();
  while (!p.is_empty() && !p.peek(Punct{";"})) {
    p.skip_tree();
  }
  if (p.pos() == begin) {
    return p.error("expected a use tree");
  }
  p.builder().leaf(NodeKind::Tokens, begin, p.pos());
  VL_TRY_STATUS(p.expect_punct(';'));
  p.close(node);
  return ok_status();
}

// path `!` ident? group `;`? (the `;` needed after a parenthesis or
// bracket group), e.g. `macro_rules! m { () => {} }`
auto parse_macro_item(Parser& p, NodeId node) -> Status {
  p.set_kind(node, NodeKind::ItemMacro);
  VL_TRY_STATUS(parse_path_mod_style(p));
  VL_TRY_STATUS(p.expect_punct('!'));
  if (p.peek_any_ident()) {
    VL_TRY_STATUS(p.any_ident_node());
  }
  bool brace = p.peek(kBrace);
  VL_TRY_STATUS(parse_delimited_tokens(p));
  if (brace) {
    if (p.eat_punct(';')) {
      p.set_flag(node, kFlagSemi);
    }
  } else {
    VL_TRY_STATUS(p.expect_punct(';'));
    p.set_flag(node, kFlagSemi);
  }
  p.close(node);
  return ok_status();
}

// The keyword past a visibility: `struct`, `enum`, or `union` before a name.
auto peek_data_item(const ParseStream& in) -> bool {
  ParseStream ahead(in);
  if (ahead.eat(Kw{"pub"}) && ahead.peek(kParen)) {
    ahead.skip_tree();
  }
  return ahead.peek(Kw{"struct"}) || ahead.peek(Kw{"enum"}) ||
         (ahead.peek(Kw{"union"}) && ahead.peek2(kIdent));
}

// vis item, its outer attributes read already: an Item* node.
auto parse_item_after_attrs(Parser& p, ItemPlace place) -> Status {
  ExprDepth guard(p);
  if (!guard.ok()) {
    return guard.error();
  }
  if (place == ItemPlace::Block && peek_data_item(p)) {
    NodeId item = p.next_id();
    VL_TRY_STATUS(parse_derive_input(p));
    const Tree& tree = p.tree();
    NodeKind data = tree.kind(tree.last_child(item));
    p.set_kind(item, data == NodeKind::DataEnum    ? NodeKind::ItemEnum
                     : data == NodeKind::DataUnion ? NodeKind::ItemUnion
                                                   : NodeKind::ItemStruct);
    return ok_status();
  }
  NodeId node = p.open(NodeKind::ItemFn);
  VL_TRY_STATUS(parse_visibility(p));
  auto kw = [&](std::string_view text, size_t n = 0) { return p.peek_at(Kw{text}, n); };
  // `default` before an item of a trait's implementation.
  if (place == ItemPlace::Assoc && kw("default") &&
      (kw("fn", 1) || kw("const", 1) || kw("type", 1) || kw("unsafe", 1) || kw("async", 1) ||
       kw("extern", 1))) {
    (void)p.eat(Kw{"default"});
  }
  if (kw("use")) {
    return parse_use_item(p, node);
  }
  if (kw("extern") && kw("crate", 1)) {
    return parse_extern_crate(p, node);
  }
  if (kw("type")) {
    return parse_type_item(p, node);
  }
  if ((kw("static") || ((kw("safe") || kw("unsafe")) && kw("static", 1)))) {
    (void)p.eat(Kw{"safe"});
    (void)p.eat(Kw{"unsafe"});
    return parse_const_or_static(p, node);
  }
  if (kw("const") && (p.peek2(kIdent) || kw("_", 1)) && !kw("fn", 1) && !kw("unsafe", 1) &&
      !kw("async", 1) && !kw("extern", 1)) {
    return parse_const_or_static(p, node);
  }
  if (kw("trait") || (kw("unsafe") && (kw("trait", 1) || kw("auto", 1))) || kw("auto")) {
    return parse_trait_item(p, node);
  }
  if (kw("impl") || (kw("unsafe") && kw("impl", 1)) ||
      (kw("default") && (kw("impl", 1) || (kw("unsafe", 1) && kw("impl", 2))))) {
    return parse_impl_item(p, node);
  }
  if (kw("mod") || (kw("unsafe") && kw("mod", 1))) {
    return parse_mod_item(p, node);
  }
  if ((kw("extern") && (p.peek2(kBrace) || (p.peek2(kLiteral) && p.peek3(kBrace)))) ||
      (kw("unsafe") && kw("extern", 1) &&
       (p.peek3(kBrace) || (p.peek_at(kLiteral, 2) && p.peek_at(kBrace, 3))))) {
    return parse_foreign_mod(p, node);
  }
  if (kw("fn") || kw("const") || kw("async") || kw("unsafe") || kw("safe") || kw("extern") ||
      kw("default")) {
    return parse_fn_item(p, node);
  }
  if (p.peek_any_ident() || p.peek(Punct{"::"})) {
    return parse_macro_item(p, node);
  }
  return p.error("expected an item");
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
  bool found = parse_path_mod_style(ahead).succeeded() && ahead.peek(Punct{"!"}) &&
               !ahead.peek(Punct{"!="}) &&
               (ahead.peek_at(kIdent, 1) || ahead.peek_at(Kw{"try"}, 1));
  p.rewind(mark);
  return found;
}

// Reads the item whole where it ends where its tokens were found to end;
// otherwise, and where it forms no item read here, keeps its tokens.
auto parse_local_item(Parser& p, NodeId attrs) -> Status {
  ParseStream scan(p);
  VL_TRY_STATUS(skip_item_tokens(scan, item_end(scan)));
  TreeBuilder::Mark mark = p.mark();
  Parser ahead = p.fork();
  NodeId item = p.next_id();
  if (parse_item_after_attrs(ahead, ItemPlace::Block).succeeded() && ahead.pos() == scan.pos()) {
    p.advance_to(ahead);
    if (attrs < item) {
      enclose(p, attrs, item, nullptr, 0);
    }
    p.close(p.wrap(attrs, NodeKind::StmtItem));
    return ok_status();
  }
  p.rewind(mark);
  NodeId node = p.open(NodeKind::StmtItem);
  uint32_t begin = p.pos();
  p.advance_to(scan);
  p.builder().leaf(NodeKind::Tokens, begin, p.pos());
  p.close(node);
  if (attrs < node) {
    enclose(p, attrs, node, nullptr, 0);
  }
  return ok_status();
}

}  // namespace vl
