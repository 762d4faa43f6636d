// Types: parsing, then printing.
#include "syntax/expr.h"
#include "syntax/grammar.h"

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

auto parse_abi(ParseStream& in) -> Parsed<Abi> {
  Abi abi;
  VL_TRY(abi.extern_token, in.expect(Kw{"extern"}));
  if (peek_lit_str(in)) {
    VL_TRY(auto lit, in.parse_literal());
    abi.name = LitStr{std::move(lit.first), lit.second};
  }
  return abi;
}

// Trait objects and `impl Trait` need at least one trait among their bounds.
auto check_has_trait(const Punctuated<TypeParamBound>& bounds, Span start, const char* message)
    -> Status {
  Span last = start;
  for (const TypeParamBound& b : bounds.values) {
    if (vl::holds_alternative<TraitBound>(b.kind)) {
      return ok_status();
    }
    if (const auto* lt = vl::get_if<Lifetime>(&b.kind)) {
      last = lt->ident.span;
    }
  }
  return SpannedError{message, start, last};
}

auto parse_trait_object_bounds(ParseStream& in, Span start, bool allow_plus)
    -> Parsed<Punctuated<TypeParamBound>> {
  VL_TRY(Punctuated<TypeParamBound> bounds, parse_bounds_multiple(in, allow_plus));
  VL_TRY_STATUS(
      check_has_trait(bounds, start, "at least one trait is required for an object type"));
  return bounds;
}

auto peek_bound_after_plus(const ParseStream& in) -> bool {
  return in.peek_any_ident() || in.peek(Punct{"::"}) || in.peek(Punct{"?"}) || in.peek(kLifetime) ||
         in.peek(kParen) || in.peek(Punct{"~"}) || in.peek(Punct{"!"});
}

// `[attrs] (name `:`)? type` or a variadic `...`, comma-separated.
VL_NOINLINE auto parse_bare_fn_args(ParseStream& args, TypeBareFn& node) -> Status {
  while (!args.is_empty()) {
    VL_TRY(std::vector<Attribute> attrs, parse_outer_attributes(args));
    bool named = (args.peek(kIdent) || args.peek(Kw{"_"})) && args.peek2(Punct{":"}) &&
                 !args.peek2(Punct{"::"});
    if ((node.inputs.empty() || node.inputs.trailing()) &&
        (args.peek(Punct{"..."}) || (named && args.peek3(Punct{"..."})))) {
      BareVariadic variadic;
      variadic.attrs = std::move(attrs);
      if (named) {
        VL_TRY(variadic.name, args.parse_any_ident());
        variadic.colon_token = args.eat_punct(':');
      }
      VL_TRY(variadic.dots, args.expect_punct3("..."));
      variadic.comma = args.eat_punct(',');
      node.variadic = std::move(variadic);
      return args.expect_end();
    }
    BareFnArg arg;
    arg.attrs = std::move(attrs);
    if (named) {
      VL_TRY(arg.name, args.parse_any_ident());
      arg.colon_token = args.eat_punct(':');
    }
    VL_TRY(arg.ty, parse_type_boxed(args, true));
    node.inputs.push(std::move(arg));
    if (args.is_empty()) {
      break;
    }
    VL_TRY(Span comma, args.expect_punct(','));
    node.inputs.push_punct(comma);
  }
  return ok_status();
}

// `for<..>`? `unsafe`? (`extern` abi?)? `fn` `(` args `)` return_type, built
// in `slot`.
VL_NOINLINE auto parse_bare_fn_into(ParseStream& in, std::optional<BoundLifetimes>* lifetimes,
                                    Type& slot) -> Status {
  TypeBareFn& node = *slot.kind.emplace<Box<TypeBareFn>>(std::in_place);
  if (lifetimes != nullptr) {
    node.lifetimes = std::move(*lifetimes);
  }
  node.unsafe_token = in.eat(Kw{"unsafe"});
  if (in.peek(Kw{"extern"})) {
    VL_TRY(node.abi, parse_abi(in));
  }
  VL_TRY(node.fn_token, in.expect(Kw{"fn"}));
  VL_TRY(auto group, in.parse_group(Delim::Paren));
  node.paren = group.second;
  VL_TRY_STATUS(parse_bare_fn_args(group.first, node));
  VL_TRY(node.output, parse_return_type_no_plus(in));
  return ok_status();
}

// The rest of `(A, B, ..)` from the comma after its first element.
VL_NOINLINE auto finish_tuple_into(ParseStream& content, TypeTuple& tuple) -> Status {
  tuple.elems.push_punct(*content.eat_punct(','));
  while (!content.is_empty()) {
    VL_TRY_STATUS(parse_type_into(content, true, tuple.elems.values.emplace_back()));
    if (content.is_empty()) {
      break;
    }
    VL_TRY(Span comma, content.expect_punct(','));
    tuple.elems.push_punct(comma);
  }
  return ok_status();
}

// `+` bounds after a first bound, each `+` followed by a bound.
VL_NOINLINE auto finish_object(ParseStream& in, TypeParamBound first) -> Parsed<Type> {
  TypeTraitObject object;
  object.bounds.push(std::move(first));
  while (auto plus = in.eat_punct('+')) {
    object.bounds.push_punct(*plus);
    Parsed<TypeParamBound> bound = parse_type_param_bound(in);
    if (!bound.ok()) {
      return std::move(bound).error();
    }
    object.bounds.push(std::move(bound).value());
  }
  return object;
}

// `('a + Trait)`
VL_NOINLINE auto parse_paren_lifetime_object(ParseStream& content, GroupSpans paren)
    -> Parsed<Type> {
  TypeTraitObject object;
  VL_TRY(object.bounds, parse_trait_object_bounds(content, content.span(), true));
  VL_TRY_STATUS(content.expect_end());
  return TypeParen{paren, box(Type(std::move(object)))};
}

// `(?Sized) + ..`
VL_NOINLINE auto parse_paren_maybe_object(ParseStream& in, ParseStream& content, GroupSpans paren)
    -> Parsed<Type> {
  VL_TRY(TraitBound first, parse_trait_bound(content));
  VL_TRY_STATUS(content.expect_end());
  first.paren = paren;
  return finish_object(in, TypeParamBound{std::move(first)});
}

// `(X) + ..`: a parenthesised path or single trait bound becomes the first
// bound of a trait object; anything else stays a parenthesised type.
VL_NOINLINE auto finish_paren_plus(ParseStream& in, GroupSpans paren, Type first) -> Parsed<Type> {
  if (auto* path = vl::get_if<TypePath>(&first.kind); path != nullptr && !path->qself) {
    TraitBound tb;
    tb.paren = paren;
    tb.path = std::move(path->path);
    return finish_object(in, TypeParamBound{std::move(tb)});
  }
  if (auto* object = vl::get_if<TypeTraitObject>(&first.kind);
      object != nullptr && !object->dyn_token && object->bounds.size() == 1 &&
      !object->bounds.trailing()) {
    if (auto* tb = vl::get_if<TraitBound>(&object->bounds.values[0].kind);
        tb != nullptr && !tb->paren) {
      tb->paren = paren;
      return finish_object(in, std::move(object->bounds.values[0]));
    }
  }
  return TypeParen{paren, box(std::move(first))};
}

// `(T)` once `T`, parsed as the first element of a tuple in `slot`, had no
// comma after it: a parenthesised type, or the first bound of a trait
// object as in `(Trait) + Send`.
VL_NOINLINE auto finish_paren_into(ParseStream& in, bool allow_plus, GroupSpans paren, Type& slot)
    -> Status {
  Type first = std::move(vl::get<TypeTuple>(slot.kind).elems.values[0]);
  if (allow_plus && in.peek(Punct{"+"})) {
    VL_TRY(slot, finish_paren_plus(in, paren, std::move(first)));
    return ok_status();
  }
  slot.kind.emplace<TypeParen>(TypeParen{paren, box(std::move(first))});
  return ok_status();
}

// `(` ... `)`: unit, tuple, parenthesised type, or a parenthesised trait
// bound starting a trait object, as in `(Trait) + Send` or `(?Sized)`;
// built in `slot`. Most are tuples, so the first type is parsed where a
// tuple keeps it.
VL_NOINLINE auto parse_paren_type_into(ParseStream& in, bool allow_plus, Type& slot) -> Status {
  VL_TRY(auto group, in.parse_group(Delim::Paren));
  ParseStream& content = group.first;
  GroupSpans paren = group.second;
  if (content.peek(kLifetime)) {
    VL_TRY(slot, parse_paren_lifetime_object(content, paren));
    return ok_status();
  }
  if (content.peek(Punct{"?"})) {
    VL_TRY(slot, parse_paren_maybe_object(in, content, paren));
    return ok_status();
  }
  TypeTuple& tuple = slot.kind.emplace<TypeTuple>();
  tuple.paren = paren;
  if (content.is_empty()) {
    return ok_status();
  }
  size_t commas = content.count_commas();
  tuple.elems.values.reserve(commas + 1);
  tuple.elems.puncts.reserve(commas);
  VL_TRY_STATUS(parse_type_into(content, true, tuple.elems.values.emplace_back()));
  if (content.peek(Punct{","})) {
    return finish_tuple_into(content, tuple);
  }
  VL_TRY_STATUS(content.expect_end());
  return finish_paren_into(in, allow_plus, paren, slot);
}

// `Trait + Send` or `for<'a> Trait<'a>` after the first bound's path.
VL_NOINLINE auto finish_bare_object(ParseStream& in, bool allow_plus,
                                    std::optional<BoundLifetimes>* lifetimes, Path path)
    -> Parsed<Type> {
  TypeTraitObject object;
  TraitBound first;
  if (lifetimes != nullptr) {
    first.lifetimes = std::move(*lifetimes);
  }
  first.path = std::move(path);
  object.bounds.push(TypeParamBound{std::move(first)});
  if (allow_plus) {
    while (in.peek(Punct{"+"})) {
      object.bounds.push_punct(*in.eat_punct('+'));
      if (!peek_bound_after_plus(in)) {
        break;
      }
      Parsed<TypeParamBound> bound = parse_type_param_bound(in);
      if (!bound.ok()) {
        return std::move(bound).error();
      }
      object.bounds.push(std::move(bound).value());
    }
  }
  return object;
}

VL_NOINLINE auto finish_type_macro(ParseStream& in, Path path) -> Parsed<Type> {
  VL_TRY(Macro mac, parse_macro_after_path(in, std::move(path)));
  return box(TypeMacro{std::move(mac)});
}

// A path type, a macro in type position, or a bare trait object
// (`Trait + Send`, `for<'a> Trait<'a>`).
VL_NOINLINE auto parse_path_type(ParseStream& in, bool allow_plus,
                                 std::optional<BoundLifetimes>* lifetimes) -> Parsed<Type> {
  if (in.peek(Punct{"<"})) {
    VL_TRY(auto qpath, parse_qpath(in, false));
    return TypePath{std::move(qpath.first), std::move(qpath.second)};
  }
  // The path is parsed where the type keeps it.
  Parsed<Type> ty(TypePath{});
  Path& path = vl::get<TypePath>(ty.value().kind).path;
  VL_TRY_STATUS(parse_path_into(in, false, path));
  if (lifetimes == nullptr && in.peek(Punct{"!"}) && !in.peek(Punct{"!="}) && is_mod_style(path)) {
    return finish_type_macro(in, std::move(path));
  }
  if (lifetimes != nullptr || (allow_plus && in.peek(Punct{"+"}))) {
    return finish_bare_object(in, allow_plus, lifetimes, std::move(path));
  }
  return ty;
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

// `; len` of `[T; len]`, into `array`.
VL_NOINLINE auto finish_array_into(ParseStream& content, TypeArray& array) -> Status {
  array.semi_token = *content.eat_punct(';');
  // The usual length, one literal, is built without the expression parser.
  const Token* t = content.raw();
  if (t != nullptr && t->kind == TokenKind::Literal && content.pos() + 1 == content.end() &&
      content.depth() + kLiteralDepth <= kMaxParseDepth) {
    array.len = Box<Expr>(std::in_place);
    Lit& lit = array.len->kind.emplace<ExprLit>().lit;
    lit.text = content.stream().text_of(*t);
    lit.span = t->span;
    content.skip_tree();
    return ok_status();
  }
  VL_TRY(Expr len, parse_expr(content));
  VL_TRY_STATUS(content.expect_end());
  array.len = box(std::move(len));
  return ok_status();
}

// `[T]` or `[T; len]`, built in `slot`.
VL_NOINLINE auto parse_array_or_slice_into(ParseStream& in, Type& slot) -> Status {
  VL_TRY(auto group, in.parse_group(Delim::Bracket));
  ParseStream& content = group.first;
  Box<Type> elem(std::in_place);
  VL_TRY_STATUS(parse_type_into(content, true, *elem));
  if (content.peek(Punct{";"})) {
    TypeArray& array = slot.kind.emplace<TypeArray>();
    array.bracket = group.second;
    array.elem = std::move(elem);
    return finish_array_into(content, array);
  }
  VL_TRY_STATUS(content.expect_end());
  TypeSlice& slice = slot.kind.emplace<TypeSlice>();
  slice.bracket = group.second;
  slice.elem = std::move(elem);
  return ok_status();
}

// `*const T`, `*mut T`
VL_NOINLINE auto parse_ptr(ParseStream& in) -> Parsed<Type> {
  TypePtr node;
  node.star_token = *in.eat_punct('*');
  Lookahead look = in.lookahead();
  if (look.peek(Kw{"const"})) {
    node.const_token = in.eat(Kw{"const"});
  } else if (look.peek(Kw{"mut"})) {
    node.mut_token = in.eat(Kw{"mut"});
  } else {
    return look.error();
  }
  VL_TRY(node.elem, parse_type_boxed(in, false));
  return node;
}

// An invisible group around a type, as a macro's `$t:ty` delivers it.
VL_NOINLINE auto parse_type_group(ParseStream& in) -> Parsed<Type> {
  VL_TRY(auto group, in.parse_none_group());
  TypeGroup node{group.second, {}};
  VL_TRY(node.elem, parse_type_boxed(group.first, true));
  VL_TRY_STATUS(group.first.expect_end());
  return node;
}

// `dyn Bounds`, and `dyn* Bounds` kept as tokens.
VL_NOINLINE auto parse_dyn(ParseStream& in, bool allow_plus) -> Parsed<Type> {
  ParseStream begin = in.fork();
  TypeTraitObject object;
  object.dyn_token = in.eat(Kw{"dyn"});
  std::optional<Span> star = in.eat_punct('*');
  VL_TRY(object.bounds, parse_trait_object_bounds(in, *object.dyn_token, allow_plus));
  if (star) {
    return TypeVerbatim{verbatim_between(begin, in)};
  }
  return object;
}

VL_NOINLINE auto parse_impl_trait(ParseStream& in, bool allow_plus) -> Parsed<Type> {
  TypeImplTrait node;
  node.impl_token = *in.eat(Kw{"impl"});
  VL_TRY(node.bounds, parse_bounds_multiple(in, allow_plus));
  VL_TRY_STATUS(
      check_has_trait(node.bounds, node.impl_token, "at least one trait must be specified"));
  return node;
}

// `'a + Trait`
VL_NOINLINE auto parse_lifetime_object(ParseStream& in, bool allow_plus) -> Parsed<Type> {
  TypeTraitObject object;
  VL_TRY(object.bounds, parse_trait_object_bounds(in, in.span(), allow_plus));
  return object;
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

// A path type (no binder before it) built in `slot`: parse_path_type
// without the move of its result.
VL_NOINLINE auto parse_path_type_into(ParseStream& in, bool allow_plus, Type& slot) -> Status {
  if (in.peek(Punct{"<"})) {
    VL_TRY(auto qpath, parse_qpath(in, false));
    slot.kind.emplace<TypePath>(TypePath{std::move(qpath.first), std::move(qpath.second)});
    return ok_status();
  }
  Path& path = slot.kind.emplace<TypePath>().path;
  VL_TRY_STATUS(parse_path_into(in, false, path));
  if (in.peek(Punct{"!"}) && !in.peek(Punct{"!="}) && is_mod_style(path)) {
    VL_TRY(slot, finish_type_macro(in, std::move(path)));
  } else if (allow_plus && in.peek(Punct{"+"})) {
    VL_TRY(slot, finish_bare_object(in, allow_plus, nullptr, std::move(path)));
  }
  return ok_status();
}

// `&` lifetime? `mut`? type_no_bounds, built in `slot`.
VL_NOINLINE auto parse_reference_into(ParseStream& in, Type& slot) -> Status {
  TypeReference& node = slot.kind.emplace<TypeReference>();
  node.and_token = *in.eat_punct('&');
  if (in.peek(kLifetime)) {
    VL_TRY_STATUS(in.parse_lifetime_into(node.lifetime.emplace()));
  }
  node.mut_token = in.eat(Kw{"mut"});
  VL_TRY(node.elem, parse_type_boxed(in, false));
  return ok_status();
}

// Moves a type parsed by value into `slot`, or passes its fault on.
VL_NOINLINE auto store(Parsed<Type> parsed, Type& slot) -> Status {
  if (!parsed.ok()) {
    return std::move(parsed).error();
  }
  slot = std::move(parsed).value();
  return ok_status();
}

// The forms that parse_type_form_into leaves: parsed by value, then moved
// into `slot`.
VL_NOINLINE auto parse_rare_form_into(ParseStream& in, bool allow_plus, Lookahead* look,
                                      std::optional<BoundLifetimes>* lifetimes, TypeForm form,
                                      Type& slot) -> Status {
  switch (form) {
    case TypeForm::Name:
    case TypeForm::Path:
      return store(parse_path_type(in, allow_plus, lifetimes), slot);
    case TypeForm::Dyn:
      return store(parse_dyn(in, allow_plus), slot);
    case TypeForm::Ptr:
      return store(parse_ptr(in), slot);
    case TypeForm::ImplTrait:
      return store(parse_impl_trait(in, allow_plus), slot);
    case TypeForm::LifetimeObject:
      return store(parse_lifetime_object(in, allow_plus), slot);
    default:
      return no_type_form(in, look);
  }
}

// The type forms by their first token, built in `slot`; `lifetimes` is a
// binder already read, `look` the tests that found it.
VL_NOINLINE auto parse_type_form_into(ParseStream& in, bool allow_plus, Lookahead* look,
                                      std::optional<BoundLifetimes>* lifetimes, TypeForm form,
                                      Type& slot) -> Status {
  switch (form) {
    case TypeForm::Paren:
      return parse_paren_type_into(in, allow_plus, slot);
    case TypeForm::BareFn:
      return parse_bare_fn_into(in, lifetimes, slot);
    case TypeForm::Name:
    case TypeForm::Path:
      if (lifetimes == nullptr) {
        return parse_path_type_into(in, allow_plus, slot);
      }
      break;
    case TypeForm::ArrayOrSlice:
      return parse_array_or_slice_into(in, slot);
    case TypeForm::Reference:
      return parse_reference_into(in, slot);
    case TypeForm::Never:
      slot.kind.emplace<TypeNever>(TypeNever{*in.eat_punct('!')});
      return ok_status();
    case TypeForm::Infer:
      slot.kind.emplace<TypeInfer>(TypeInfer{*in.eat(Kw{"_"})});
      return ok_status();
    default:
      break;
  }
  return parse_rare_form_into(in, allow_plus, look, lifetimes, form, slot);
}

// `for<..>` then a bare function or a path that starts a trait bound.
VL_NOINLINE auto parse_type_after_binder_into(ParseStream& in, bool allow_plus, Type& slot)
    -> Status {
  VL_TRY(std::optional<BoundLifetimes> lifetimes, parse_bound_lifetimes(in));
  static constexpr TokenTest kAfterBinder[] = {
      kIdent,     Kw{"fn"},   Kw{"unsafe"}, Kw{"extern"}, Kw{"super"},
      Kw{"self"}, Kw{"Self"}, Kw{"crate"},  Punct{"::"},
  };
  Lookahead look = in.lookahead();
  bool found = false;
  if (peek_dyn_keyword(in)) {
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
  return parse_type_form_into(in, allow_plus, &look, &lifetimes, type_form(in), slot);
}

// A lone name where a type starts, as `u32` or `T`: the most common type,
// a path of one segment without arguments, which parse_type_into builds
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

auto parse_type_into(ParseStream& in, bool allow_plus, Type& slot) -> Status {
  if (peek_lone_name(in)) {
    Status named = in.parse_any_ident_into(
        slot.kind.emplace<TypePath>().path.segments.values.emplace_back().ident);
    VL_CHECK(named.ok());
    return ok_status();
  }
  DepthGuard guard(in);
  if (!guard.ok()) {
    return guard.error();
  }
  if (in.peek_none_group()) {
    return store(parse_type_group(in), slot);
  }
  if (in.peek(Kw{"for"})) {
    return parse_type_after_binder_into(in, allow_plus, slot);
  }
  return parse_type_form_into(in, allow_plus, nullptr, nullptr, type_form(in), slot);
}

auto parse_type_ambig(ParseStream& in, bool allow_plus) -> Parsed<Type> {
  Parsed<Type> ty(std::in_place);
  Status status = parse_type_into(in, allow_plus, ty.value());
  if (!status.ok()) [[unlikely]] {
    ty.set_error(std::move(status).error());
  }
  return ty;
}

auto parse_type_boxed(ParseStream& in, bool allow_plus) -> Parsed<Box<Type>> {
  Box<Type> ty(std::in_place);
  VL_TRY_STATUS(parse_type_into(in, allow_plus, *ty));
  return ty;
}

auto parse_type(ParseStream& in) -> Parsed<Type> { return parse_type_ambig(in, true); }

auto parse_type_no_bounds(ParseStream& in) -> Parsed<Type> { return parse_type_ambig(in, false); }

// ---- Printing ----

namespace {

void print_type(const TypeArray& node, TokenStream& out) {
  open_group(Delim::Bracket, node.bracket, out);
  to_tokens(*node.elem, out);
  print_punct(';', node.semi_token, out);
  to_tokens(*node.len, out);
  out.close();
}

void print_type(const TypeBareFn& node, TokenStream& out) {
  if (node.lifetimes) {
    to_tokens(*node.lifetimes, out);
  }
  if (node.unsafe_token) {
    print_kw("unsafe", *node.unsafe_token, out);
  }
  if (node.abi) {
    print_kw("extern", node.abi->extern_token, out);
    if (node.abi->name) {
      to_tokens(*node.abi->name, out);
    }
  }
  print_kw("fn", node.fn_token, out);
  open_group(Delim::Paren, node.paren, out);
  print_separated(node.inputs, ',', out, [&out](const BareFnArg& arg) {
    for (const Attribute& a : arg.attrs) {
      to_tokens(a, out);
    }
    if (arg.name) {
      to_tokens(*arg.name, out);
      print_punct(':', arg.colon_token.value_or(arg.name->span), out);
    }
    to_tokens(*arg.ty, out);
  });
  if (node.variadic) {
    const BareVariadic& v = *node.variadic;
    for (const Attribute& a : v.attrs) {
      to_tokens(a, out);
    }
    if (v.name) {
      to_tokens(*v.name, out);
      print_punct(':', v.colon_token.value_or(v.name->span), out);
    }
    out.punct_run("...", v.dots.data());
    if (v.comma) {
      print_punct(',', *v.comma, out);
    }
  }
  out.close();
  to_tokens(node.output, out);
}

void print_type(const TypeGroup& node, TokenStream& out) {
  open_group(Delim::None, node.group, out);
  to_tokens(*node.elem, out);
  out.close();
}

void print_type(const TypeImplTrait& node, TokenStream& out) {
  print_kw("impl", node.impl_token, out);
  print_separated(node.bounds, '+', out);
}

void print_type(const TypeInfer& node, TokenStream& out) {
  print_kw("_", node.underscore_token, out);
}

void print_type(const TypeMacro& node, TokenStream& out) { to_tokens(node.mac, out); }

void print_type(const TypeNever& node, TokenStream& out) { print_punct('!', node.bang_token, out); }

void print_type(const TypeParen& node, TokenStream& out) {
  open_group(Delim::Paren, node.paren, out);
  to_tokens(*node.elem, out);
  out.close();
}

void print_type(const TypePath& node, TokenStream& out) {
  qpath_to_tokens(node.qself, node.path, out);
}

void print_type(const TypePtr& node, TokenStream& out) {
  print_punct('*', node.star_token, out);
  if (node.const_token) {
    print_kw("const", *node.const_token, out);
  }
  if (node.mut_token) {
    print_kw("mut", *node.mut_token, out);
  }
  to_tokens(*node.elem, out);
}

void print_type(const TypeReference& node, TokenStream& out) {
  print_punct('&', node.and_token, out);
  if (node.lifetime) {
    to_tokens(*node.lifetime, out);
  }
  if (node.mut_token) {
    print_kw("mut", *node.mut_token, out);
  }
  to_tokens(*node.elem, out);
}

void print_type(const TypeSlice& node, TokenStream& out) {
  open_group(Delim::Bracket, node.bracket, out);
  to_tokens(*node.elem, out);
  out.close();
}

void print_type(const TypeTraitObject& node, TokenStream& out) {
  if (node.dyn_token) {
    print_kw("dyn", *node.dyn_token, out);
  }
  print_separated(node.bounds, '+', out);
}

void print_type(const TypeTuple& node, TokenStream& out) {
  open_group(Delim::Paren, node.paren, out);
  print_separated(node.elems, ',', out);
  out.close();
}

void print_type(const TypeVerbatim& node, TokenStream& out) { out.append(node.tokens); }

template <class T>
void print_type(const Box<T>& node, TokenStream& out) {
  print_type(*node, out);
}

}  // namespace

void to_tokens(const Type& ty, TokenStream& out) {
  vl::visit([&out](const auto& node) { print_type(node, out); }, ty.kind);
}

}  // namespace vl
