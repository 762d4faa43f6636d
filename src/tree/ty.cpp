// Types.
#include "tree/grammar_detail.h"

namespace vl {
namespace {

// `dyn` starts a trait object unless it is a path of older editions:
// `dyn::x`, `dyn<T>`, or `dyn` followed by nothing that begins a bound.
auto peek_dyn_keyword(const ParseStream& in) -> bool {
  if (!in.peek(Kw{"dyn"}) || in.peek2(Punct{"::"}) || in.peek2(Punct{"<"})) {
    return false;
  }
  return in.peek_any_ident(1) || in.peek2(kLifetime) || in.peek2(Punct{"?"}) || in.peek2(kParen) ||
         in.peek2(Punct{"*"}) || in.peek2(Punct{"~"}) || in.peek2(Punct{"!"});
}

// `"C"` or `r"C"` after `extern`.
auto peek_lit_str(const ParseStream& in) -> bool {
  if (!in.peek(kLiteral)) {
    return false;
  }
  std::string_view text = in.stream().text_of(in.index_ahead(0));
  return !text.empty() && (text[0] == '"' || (text.size() > 1 && text[0] == 'r' &&
                                              (text[1] == '"' || text[1] == '#')));
}

// `extern` `"abi"`?
auto parse_abi(Parser& p) -> Status {
  NodeId abi = p.open(NodeKind::Abi);
  VL_TRY_STATUS(p.expect(Kw{"extern"}));
  if (peek_lit_str(p)) {
    VL_TRY_STATUS(p.literal_node());
  }
  p.close(abi);
  return ok_status();
}

// Trait objects and `impl Trait` need at least one trait among the bounds
// of `owner` (open, its bounds the last nodes appended); the fault runs
// from `start` to the last lifetime's name.
auto check_has_trait(const Parser& p, NodeId owner, Span start, const char* message) -> Status {
  const Tree& tree = p.tree();
  Span last = start;
  for (NodeId b = owner + 1; b < tree.size(); b = tree.end(b)) {
    if (tree.kind(b) == NodeKind::TraitBound) {
      return ok_status();
    }
    if (tree.kind(b) == NodeKind::Lifetime) {
      last = tree.token(tree.node(b).token_begin + 1).span;
    }
  }
  return SpannedError{message, start, last};
}

auto parse_trait_object_bounds(Parser& p, NodeId owner, Span start, bool allow_plus) -> Status {
  VL_TRY_STATUS(parse_bounds_multiple(p, allow_plus, owner));
  return check_has_trait(p, owner, start, "at least one trait is required for an object type");
}

auto peek_bound_after_plus(const ParseStream& in) -> bool {
  return in.peek_any_ident() || in.peek(Punct{"::"}) || in.peek(Punct{"?"}) || in.peek(kLifetime) ||
         in.peek(kParen) || in.peek(Punct{"~"}) || in.peek(Punct{"!"});
}

// The identifier at `p` as a type of its own: TypePath, Path, PathSegment,
// Ident.
void name_type(Parser& p) {
  NodeId ty = p.open(NodeKind::TypePath);
  NodeId path = p.open(NodeKind::Path);
  NodeId seg = p.open(NodeKind::PathSegment);
  p.token_node(NodeKind::Ident);
  p.close(seg);
  p.close(path);
  p.close(ty);
}

// `[attrs] (name `:`)? type`, a receiver (`self: T`, `mut self: T`,
// `mut self`, which the compiler refuses later, outside methods) or a
// variadic `...`, comma-separated.
VL_NOINLINE auto parse_bare_fn_args(Parser& args, NodeId bare_fn) -> Status {
  bool trailing = false;
  bool first = true;
  while (!args.is_empty()) {
    NodeId arg = args.open(NodeKind::BareFnArg);
    VL_TRY_STATUS(parse_outer_attributes(args));
    bool named = (args.peek(kIdent) || args.peek(Kw{"_"}) || args.peek(Kw{"self"})) &&
                 args.peek2(Punct{":"}) && !args.peek2(Punct{"::"});
    if ((first || trailing) && (args.peek(Punct{"..."}) || (named && args.peek3(Punct{"..."})))) {
      args.set_kind(arg, NodeKind::BareVariadic);
      if (named) {
        args.set_flag(arg, kFlagNamed);
        VL_TRY_STATUS(args.any_ident_node());
        args.eat_punct(':');
      }
      VL_TRY_STATUS(args.expect_op("..."));
      args.eat_punct(',');
      args.close(arg);
      return args.expect_end();
    }
    first = false;
    trailing = false;
    if (named) {
      args.set_flag(arg, kFlagNamed);
      VL_TRY_STATUS(args.any_ident_node());
      args.eat_punct(':');
      VL_TRY_STATUS(parse_type(args));
    } else if (args.peek(Kw{"mut"}) && args.peek2(Kw{"self"})) {
      args.set_flag(arg, kFlagMut);
      args.eat(Kw{"mut"});
      if (args.peek2(Punct{":"}) && !args.peek2(Punct{"::"})) {
        args.set_flag(arg, kFlagNamed);
        args.token_node(NodeKind::Ident);
        args.eat_punct(':');
        VL_TRY_STATUS(parse_type(args));
      } else {
        name_type(args);
      }
    } else {
      VL_TRY_STATUS(parse_type(args));
    }
    args.close(arg);
    if (args.is_empty()) {
      break;
    }
    VL_TRY_STATUS(args.expect_punct(','));
    trailing = true;
  }
  if (trailing) {
    args.set_flag(bare_fn, kFlagTrailing);
  }
  return ok_status();
}

// `for<..>`? `unsafe`? (`extern` abi?)? `fn` `(` args `)` return_type, in
// the open node `node` (which holds the binder, if any).
VL_NOINLINE auto parse_bare_fn(Parser& p, NodeId node) -> Status {
  p.set_kind(node, NodeKind::TypeBareFn);
  if (p.eat(Kw{"unsafe"})) {
    p.set_flag(node, kFlagUnsafe);
  }
  if (p.peek(Kw{"extern"})) {
    VL_TRY_STATUS(parse_abi(p));
  }
  VL_TRY_STATUS(p.expect(Kw{"fn"}));
  VL_TRY(auto group, p.parse_group(Delim::Paren));
  VL_TRY_STATUS(parse_bare_fn_args(group.first, node));
  VL_TRY_STATUS(parse_return_type_no_plus(p));
  p.close(node);
  return ok_status();
}

// `+` bounds after a first bound, each `+` followed by a bound, into the
// open trait object `object`.
VL_NOINLINE auto finish_object(Parser& p, NodeId object) -> Status {
  while (p.eat_punct('+')) {
    VL_TRY_STATUS(parse_type_param_bound(p));
  }
  p.close(object);
  return ok_status();
}

// `(` ... `)`: unit, tuple, parenthesised type, or a parenthesised trait
// bound starting a trait object, as in `(Trait) + Send` or `(?Sized)`.
VL_NOINLINE auto parse_paren_type(Parser& p, bool allow_plus) -> Status {
  // The first token inside tells the two forms that start with a bound.
  bool lifetime = false;
  bool maybe = false;
  {
    ParseStream ahead = p.fork();
    auto inside = ahead.parse_group(Delim::Paren);
    if (inside.succeeded()) {
      lifetime = inside.value().first.peek(kLifetime);
      maybe = !lifetime && inside.value().first.peek(Punct{"?"});
    }
  }
  if (maybe) {
    // `(?Sized) + ..`
    NodeId object = p.open(NodeKind::TypeTraitObject);
    NodeId bound = p.open(NodeKind::TraitBound);
    p.set_flag(bound, kFlagParen);
    VL_TRY(auto group, p.parse_group(Delim::Paren));
    VL_TRY_STATUS(parse_trait_bound_into(group.first, bound));
    VL_TRY_STATUS(group.first.expect_end());
    p.close(bound);
    return finish_object(p, object);
  }
  TreeBuilder::Mark mark = p.mark();
  Parser start = p.fork();
  NodeId node = p.open(lifetime ? NodeKind::TypeParen : NodeKind::TypeTuple);
  VL_TRY(auto group, p.parse_group(Delim::Paren));
  Parser& content = group.first;
  if (lifetime) {
    // `('a + Trait)`
    NodeId object = content.open(NodeKind::TypeTraitObject);
    VL_TRY_STATUS(parse_trait_object_bounds(content, object, content.span(), true));
    content.close(object);
    VL_TRY_STATUS(content.expect_end());
    p.close(node);
    return ok_status();
  }
  if (content.is_empty()) {
    p.close(node);
    return ok_status();
  }
  NodeId first = content.next_id();
  VL_TRY_STATUS(parse_type(content));
  if (content.peek(Punct{","})) {
    content.eat_punct(',');
    VL_TRY_STATUS(parse_terminated(content, node, parse_type, true));
    p.close(node);
    return ok_status();
  }
  VL_TRY_STATUS(content.expect_end());
  if (allow_plus && p.peek(Punct{"+"})) {
    // `(X) + ..`: a parenthesised path or single trait bound becomes the
    // first bound of a trait object, read again as a parenthesised bound.
    const Tree& tree = p.tree();
    bool bound = false;
    if (tree.kind(first) == NodeKind::TypePath) {
      bound = tree.kind(first + 1) == NodeKind::Path;
    } else if (tree.kind(first) == NodeKind::TypeTraitObject && !tree.has(first, kFlagDyn) &&
               !tree.has(first, kFlagTrailing) && tree.child_count(first) == 1) {
      NodeId tb = first + 1;
      bound = tree.kind(tb) == NodeKind::TraitBound && !tree.has(tb, kFlagParen);
    }
    if (bound) {
      p.rewind(mark);
      NodeId object = start.open(NodeKind::TypeTraitObject);
      VL_TRY_STATUS(parse_type_param_bound(start));
      p.advance_to(start);
      return finish_object(p, object);
    }
  }
  p.set_kind(node, NodeKind::TypeParen);
  p.close(node);
  return ok_status();
}

// `Trait + Send` or `for<'a> Trait<'a>` once the first bound `first` (a
// TraitBound node, closed) was read: the trait object is wrapped around it.
VL_NOINLINE auto finish_bare_object(Parser& p, bool allow_plus, NodeId first) -> Status {
  NodeId object = p.wrap(first, NodeKind::TypeTraitObject);
  if (allow_plus) {
    while (p.peek(Punct{"+"})) {
      p.eat_punct('+');
      if (!peek_bound_after_plus(p)) {
        p.set_flag(object, kFlagTrailing);
        break;
      }
      VL_TRY_STATUS(parse_type_param_bound(p));
    }
  }
  p.close(object);
  return ok_status();
}

// A path type, a macro in type position, or a bare trait object (`Trait +
// Send`, `for<'a> Trait<'a>`). `binder` is the open node holding a
// `for<..>` already read, or kNoNode.
VL_NOINLINE auto parse_path_type(Parser& p, bool allow_plus, NodeId binder) -> Status {
  if (binder != kNoNode) {
    p.set_kind(binder, NodeKind::TraitBound);
    VL_TRY_STATUS(parse_path(p, false));
    p.close(binder);
    return finish_bare_object(p, allow_plus, binder);
  }
  NodeId ty = p.open(NodeKind::TypePath);
  if (p.peek(Punct{"<"})) {
    VL_TRY_STATUS(parse_qpath(p, false));
    p.close(ty);
    return ok_status();
  }
  NodeId path = p.next_id();
  VL_TRY_STATUS(parse_path(p, false));
  if (p.peek(Punct{"!"}) && !p.peek(Punct{"!="}) && is_mod_style_path(p.tree(), path)) {
    p.set_kind(ty, NodeKind::TypeMacro);
    VL_TRY_STATUS(parse_macro_after_path(p, path));
    p.close(ty);
    return ok_status();
  }
  if (allow_plus && p.peek(Punct{"+"})) {
    p.set_kind(ty, NodeKind::TraitBound);
    p.close(ty);
    return finish_bare_object(p, allow_plus, ty);
  }
  p.close(ty);
  return ok_status();
}

// After a name, a token that extends it into a longer path (`<`, `::`,
// `(`), a macro (`!`) or a trait object (`+`).
auto name_goes_on(const ParseStream& in) -> bool {
  const Token* next = in.token_ahead(1);
  if (next == nullptr) {
    return false;
  }
  if (next->kind == TokenKind::Open) {
    return next->delim == Delim::Paren;
  }
  return next->kind == TokenKind::Punct &&
         (next->ch == '<' || next->ch == ':' || next->ch == '!' || next->ch == '+');
}

// The levels the expression parser takes for a lone literal, and then
// some: below this distance from the depth limit it cannot reach it.
constexpr uint32_t kLiteralDepth = 64;

// `[T]` or `[T; len]`
VL_NOINLINE auto parse_array_or_slice(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::TypeSlice);
  VL_TRY(auto group, p.parse_group(Delim::Bracket));
  Parser& content = group.first;
  VL_TRY_STATUS(parse_type(content));
  if (content.peek(Punct{";"})) {
    p.set_kind(node, NodeKind::TypeArray);
    content.eat_punct(';');
    // The usual length, one literal, is read without the expression parser.
    const Token* t = content.raw();
    if (t != nullptr && t->kind == TokenKind::Literal && content.pos() + 1 == content.end() &&
        content.depth() + kLiteralDepth <= kMaxParseDepth) {
      NodeId lit = content.open(NodeKind::ExprLit);
      content.token_node(NodeKind::Lit);
      content.close(lit);
    } else {
      VL_TRY_STATUS(parse_expr(content));
      VL_TRY_STATUS(content.expect_end());
    }
    p.close(node);
    return ok_status();
  }
  VL_TRY_STATUS(content.expect_end());
  p.close(node);
  return ok_status();
}

// `*const T`, `*mut T`
VL_NOINLINE auto parse_ptr(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::TypePtr);
  p.eat_punct('*');
  Lookahead look = p.lookahead();
  if (look.peek(Kw{"const"})) {
    p.eat(Kw{"const"});
    p.set_flag(node, kFlagConst);
  } else if (look.peek(Kw{"mut"})) {
    p.eat(Kw{"mut"});
    p.set_flag(node, kFlagMut);
  } else {
    return look.error();
  }
  VL_TRY_STATUS(parse_type_ambig(p, false));
  p.close(node);
  return ok_status();
}

// An invisible group around a type, as a macro's `$t:ty` delivers it.
VL_NOINLINE auto parse_type_group(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::TypeGroup);
  VL_TRY(auto group, p.parse_none_group());
  VL_TRY_STATUS(parse_type(group.first));
  VL_TRY_STATUS(group.first.expect_end());
  p.close(node);
  return ok_status();
}

// `dyn Bounds`, and `dyn* Bounds` kept as tokens.
VL_NOINLINE auto parse_dyn(Parser& p, bool allow_plus) -> Status {
  uint32_t begin = p.pos();
  NodeId node = p.open(NodeKind::TypeTraitObject);
  TreeBuilder::Mark mark = p.mark();
  Span dyn = *p.eat(Kw{"dyn"});
  bool star = p.eat_punct('*').has_value();
  VL_TRY_STATUS(parse_trait_object_bounds(p, node, dyn, allow_plus));
  if (star) {
    p.rewind(mark);
    p.set_kind(node, NodeKind::TypeVerbatim);
    p.builder().leaf(NodeKind::Tokens, begin, p.pos());
  } else {
    p.set_flag(node, kFlagDyn);
  }
  p.close(node);
  return ok_status();
}

VL_NOINLINE auto parse_impl_trait(Parser& p, bool allow_plus) -> Status {
  NodeId node = p.open(NodeKind::TypeImplTrait);
  Span impl = *p.eat(Kw{"impl"});
  VL_TRY_STATUS(parse_bounds_multiple(p, allow_plus, node));
  VL_TRY_STATUS(check_has_trait(p, node, impl, "at least one trait must be specified"));
  p.close(node);
  return ok_status();
}

// `'a + Trait`
VL_NOINLINE auto parse_lifetime_object(Parser& p, bool allow_plus) -> Status {
  NodeId node = p.open(NodeKind::TypeTraitObject);
  VL_TRY_STATUS(parse_trait_object_bounds(p, node, p.span(), allow_plus));
  p.close(node);
  return ok_status();
}

// `&` lifetime? `mut`? type_no_bounds
VL_NOINLINE auto parse_reference(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::TypeReference);
  p.eat_punct('&');
  if (p.peek(kLifetime)) {
    VL_TRY_STATUS(p.lifetime_node());
  }
  if (p.eat(Kw{"mut"})) {
    p.set_flag(node, kFlagMut);
  }
  VL_TRY_STATUS(parse_type_ambig(p, false));
  p.close(node);
  return ok_status();
}

enum class TypeForm : uint8_t {
  None,
  Paren,
  BareFn,
  // A path that starts with a name that is no keyword.
  Name,
  Path,
  Dyn,
  ArrayOrSlice,
  Ptr,
  Reference,
  Never,
  ImplTrait,
  Infer,
  LifetimeObject,
};

// The type form that the next token starts, decided from that one token
// (and `dyn`'s follower): every type goes through here.
auto type_form(const ParseStream& in) -> TypeForm {
  const Token* t = in.token_ahead(0);
  if (t == nullptr) {
    return TypeForm::None;
  }
  switch (t->kind) {
    case TokenKind::Open:
      if (t->delim == Delim::Paren) {
        return TypeForm::Paren;
      }
      return t->delim == Delim::Bracket ? TypeForm::ArrayOrSlice : TypeForm::None;
    case TokenKind::Ident: {
      std::string_view text = in.stream().text_of(*t);
      if (same_text(text, "fn") || same_text(text, "unsafe") || same_text(text, "extern")) {
        return TypeForm::BareFn;
      }
      if (same_text(text, "dyn") && peek_dyn_keyword(in)) {
        return TypeForm::Dyn;
      }
      if (!is_keyword_any_edition(text)) {
        return TypeForm::Name;
      }
      if (same_text(text, "super") || same_text(text, "self") || same_text(text, "Self") ||
          same_text(text, "crate")) {
        return TypeForm::Path;
      }
      if (same_text(text, "impl")) {
        return TypeForm::ImplTrait;
      }
      return same_text(text, "_") ? TypeForm::Infer : TypeForm::None;
    }
    case TokenKind::Punct:
      switch (t->ch) {
        case ':':
          return in.peek(Punct{"::"}) ? TypeForm::Path : TypeForm::None;
        case '<':
          return TypeForm::Path;
        case '*':
          return TypeForm::Ptr;
        case '&':
          return TypeForm::Reference;
        case '!':
          return TypeForm::Never;
        case '\'':
          return in.peek(kLifetime) ? TypeForm::LifetimeObject : TypeForm::None;
        default:
          return TypeForm::None;
      }
    default:
      return TypeForm::None;
  }
}

// What a type may start with, in the order a fault lists them.
constexpr TokenTest kTypeStarts[] = {
    kParen,      Kw{"fn"},   Kw{"unsafe"}, Kw{"extern"}, kIdent,
    Punct{"::"}, Punct{"<"}, Kw{"dyn"},    kBracket,     Punct{"*"},
    Punct{"&"},  Punct{"!"}, Kw{"impl"},   Kw{"_"},      kLifetime,
};

// The fault when no type form starts: every form, after the tests of
// `look` (the binder's), or after `for` when there is no binder.
VL_NOINLINE auto no_type_form(const ParseStream& in, Lookahead* look) -> Fault {
  Lookahead own = in.lookahead();
  if (look == nullptr) {
    own.expected(Kw{"for"});
    look = &own;
  }
  for (const TokenTest& t : kTypeStarts) {
    look->expected(t);
  }
  return look->error();
}

// The type forms by their first token; `binder` is the open node holding
// a `for<..>` already read (kNoNode if none), `look` the tests that found it.
VL_NOINLINE auto parse_type_form(Parser& p, bool allow_plus, Lookahead* look, NodeId binder,
                                 TypeForm form) -> Status {
  switch (form) {
    case TypeForm::Paren:
      return parse_paren_type(p, allow_plus);
    case TypeForm::BareFn:
      return parse_bare_fn(p, binder != kNoNode ? binder : p.open(NodeKind::TypeBareFn));
    case TypeForm::Name:
    case TypeForm::Path:
      return parse_path_type(p, allow_plus, binder);
    case TypeForm::ArrayOrSlice:
      return parse_array_or_slice(p);
    case TypeForm::Reference:
      return parse_reference(p);
    case TypeForm::Never:
      p.token_node(NodeKind::TypeNever);
      return ok_status();
    case TypeForm::Infer:
      p.token_node(NodeKind::TypeInfer);
      return ok_status();
    case TypeForm::Dyn:
      return parse_dyn(p, allow_plus);
    case TypeForm::Ptr:
      return parse_ptr(p);
    case TypeForm::ImplTrait:
      return parse_impl_trait(p, allow_plus);
    case TypeForm::LifetimeObject:
      return parse_lifetime_object(p, allow_plus);
    default:
      return no_type_form(p, look);
  }
}

// `for<..>` then a bare function or a path that starts a trait bound; the
// binder goes into a node whose kind the form after it decides.
VL_NOINLINE auto parse_type_after_binder(Parser& p, bool allow_plus) -> Status {
  NodeId node = p.open(NodeKind::TraitBound);
  VL_TRY_STATUS(parse_bound_lifetimes(p));
  static constexpr TokenTest kAfterBinder[] = {
      kIdent,     Kw{"fn"},   Kw{"unsafe"}, Kw{"extern"}, Kw{"super"},
      Kw{"self"}, Kw{"Self"}, Kw{"crate"},  Punct{"::"},
  };
  Lookahead look = p.lookahead();
  bool found = false;
  if (peek_dyn_keyword(p)) {
    for (const TokenTest& t : kAfterBinder) {
      look.expected(t);
    }
  } else {
    for (const TokenTest& t : kAfterBinder) {
      if (look.peek(t)) {
        found = true;
        break;
      }
    }
  }
  if (!found) {
    return look.error();
  }
  return parse_type_form(p, allow_plus, &look, node, type_form(p));
}

// A lone name where a type starts, as `u32` or `T`: the most common type,
// a path of one segment without arguments, which parse_type_ambig builds
// at once (the depth guard and the form tests would find the same).
auto peek_lone_name(const ParseStream& in) -> bool {
  if (in.depth() >= kMaxParseDepth) {
    return false;
  }
  const Token* t = in.raw();
  if (t == nullptr || t->kind != TokenKind::Ident) {
    return false;
  }
  std::string_view text = in.stream().text_of(*t);
  return !same_text(text, "dyn") && !is_keyword_any_edition(text) && !name_goes_on(in);
}

}  // namespace

auto parse_type_ambig(Parser& p, bool allow_plus) -> Status {
  if (peek_lone_name(p)) {
    name_type(p);
    return ok_status();
  }
  DepthGuard guard(p);
  if (!guard.ok()) {
    return guard.error();
  }
  if (p.peek_none_group()) {
    return parse_type_group(p);
  }
  if (p.peek(Kw{"for"})) {
    return parse_type_after_binder(p, allow_plus);
  }
  return parse_type_form(p, allow_plus, nullptr, kNoNode, type_form(p));
}

auto parse_type(Parser& p) -> Status { return parse_type_ambig(p, true); }

auto parse_type_no_bounds(Parser& p) -> Status { return parse_type_ambig(p, false); }

}  // namespace vl
