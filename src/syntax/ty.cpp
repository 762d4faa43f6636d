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
  return !text.empty() && (text[0] == '"' || (text.size() > 1 && text[0] == 'r' && (text[1] == '"' || text[1] == '#')));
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
    if (std::holds_alternative<TraitBound>(b.kind)) {
      return ok_status();
    }
    if (const auto* lt = std::get_if<Lifetime>(&b.kind)) {
      last = lt->ident.span;
    }
  }
  return SpannedError{message, start, last};
}

auto parse_trait_object_bounds(ParseStream& in, Span start, bool allow_plus)
    -> Parsed<Punctuated<TypeParamBound>> {
  VL_TRY(Punctuated<TypeParamBound> bounds, parse_bounds_multiple(in, allow_plus));
  VL_TRY_STATUS(check_has_trait(bounds, start, "at least one trait is required for an object type"));
  return bounds;
}

auto peek_bound_after_plus(const ParseStream& in) -> bool {
  return in.peek_any_ident() || in.peek(Punct{"::"}) || in.peek(Punct{"?"}) || in.peek(kLifetime) ||
         in.peek(kParen) || in.peek(Punct{"~"}) || in.peek(Punct{"!"});
}

// `[attrs] (name `:`)? type` or a variadic `...` inside `fn(...)`.
auto parse_bare_fn(ParseStream& in, std::optional<BoundLifetimes> lifetimes) -> Parsed<TypeBareFn> {
  TypeBareFn node;
  node.lifetimes = std::move(lifetimes);
  node.unsafe_token = in.eat(Kw{"unsafe"});
  if (in.peek(Kw{"extern"})) {
    VL_TRY(node.abi, parse_abi(in));
  }
  VL_TRY(node.fn_token, in.expect(Kw{"fn"}));
  VL_TRY(auto group, in.parse_group(Delim::Paren));
  node.paren = group.second;
  ParseStream& args = group.first;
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
      VL_TRY_STATUS(args.expect_end());
      break;
    }
    BareFnArg arg;
    arg.attrs = std::move(attrs);
    if (named) {
      VL_TRY(arg.name, args.parse_any_ident());
      arg.colon_token = args.eat_punct(':');
    }
    VL_TRY(Type ty, parse_type(args));
    arg.ty = box(std::move(ty));
    node.inputs.push(std::move(arg));
    if (args.is_empty()) {
      break;
    }
    VL_TRY(Span comma, args.expect_punct(','));
    node.inputs.push_punct(comma);
  }
  VL_TRY(node.output, parse_return_type_no_plus(in));
  return node;
}

// `(` ... `)`: unit, tuple, parenthesised type, or a parenthesised trait
// bound starting a trait object, as in `(Trait) + Send` or `(?Sized)`.
auto parse_paren_type(ParseStream& in, bool allow_plus) -> Parsed<Type> {
  VL_TRY(auto group, in.parse_group(Delim::Paren));
  ParseStream& content = group.first;
  GroupSpans paren = group.second;
  if (content.is_empty()) {
    return Type(TypeTuple{paren, {}});
  }
  if (content.peek(kLifetime)) {
    TypeTraitObject object;
    VL_TRY(object.bounds, parse_trait_object_bounds(content, content.span(), true));
    VL_TRY_STATUS(content.expect_end());
    return Type(TypeParen{paren, box(Type(std::move(object)))});
  }
  if (content.peek(Punct{"?"})) {
    TypeTraitObject object;
    VL_TRY(TraitBound first, parse_trait_bound(content));
    VL_TRY_STATUS(content.expect_end());
    first.paren = paren;
    object.bounds.push(TypeParamBound{std::move(first)});
    while (auto plus = in.eat_punct('+')) {
      object.bounds.push_punct(*plus);
      VL_TRY(TypeParamBound bound, parse_type_param_bound(in));
      object.bounds.push(std::move(bound));
    }
    return Type(std::move(object));
  }
  VL_TRY(Type first, parse_type(content));
  if (content.peek(Punct{","})) {
    TypeTuple tuple{paren, {}};
    tuple.elems.push(std::move(first));
    tuple.elems.push_punct(*content.eat_punct(','));
    while (!content.is_empty()) {
      VL_TRY(Type elem, parse_type(content));
      tuple.elems.push(std::move(elem));
      if (content.is_empty()) {
        break;
      }
      VL_TRY(Span comma, content.expect_punct(','));
      tuple.elems.push_punct(comma);
    }
    return Type(std::move(tuple));
  }
  VL_TRY_STATUS(content.expect_end());
  if (allow_plus && in.peek(Punct{"+"})) {
    std::optional<TypeParamBound> bound;
    if (auto* path = std::get_if<TypePath>(&first.kind); path != nullptr && !path->qself) {
      TraitBound tb;
      tb.paren = paren;
      tb.path = std::move(path->path);
      bound = TypeParamBound{std::move(tb)};
    } else if (auto* object = std::get_if<TypeTraitObject>(&first.kind);
               object != nullptr && !object->dyn_token && object->bounds.size() == 1 &&
               !object->bounds.trailing()) {
      if (auto* tb = std::get_if<TraitBound>(&object->bounds.values[0].kind); tb != nullptr && !tb->paren) {
        tb->paren = paren;
        bound = std::move(object->bounds.values[0]);
      }
    }
    if (bound) {
      TypeTraitObject result;
      result.bounds.push(std::move(*bound));
      while (auto plus = in.eat_punct('+')) {
        result.bounds.push_punct(*plus);
        VL_TRY(TypeParamBound next, parse_type_param_bound(in));
        result.bounds.push(std::move(next));
      }
      return Type(std::move(result));
    }
  }
  return Type(TypeParen{paren, box(std::move(first))});
}

// A path type, a macro in type position, or a bare trait object
// (`Trait + Send`, `for<'a> Trait<'a>`).
auto parse_path_type(ParseStream& in, bool allow_plus, std::optional<BoundLifetimes> lifetimes)
    -> Parsed<Type> {
  VL_TRY(auto qpath, parse_qpath(in, false));
  if (qpath.first) {
    return Type(TypePath{std::move(qpath.first), std::move(qpath.second)});
  }
  if (!lifetimes && in.peek(Punct{"!"}) && !in.peek(Punct{"!="}) && is_mod_style(qpath.second)) {
    VL_TRY(Macro mac, parse_macro_after_path(in, std::move(qpath.second)));
    return Type(TypeMacro{std::move(mac)});
  }
  if (lifetimes || (allow_plus && in.peek(Punct{"+"}))) {
    TypeTraitObject object;
    TraitBound first;
    first.lifetimes = std::move(lifetimes);
    first.path = std::move(qpath.second);
    object.bounds.push(TypeParamBound{std::move(first)});
    if (allow_plus) {
      while (in.peek(Punct{"+"})) {
        object.bounds.push_punct(*in.eat_punct('+'));
        if (!peek_bound_after_plus(in)) {
          break;
        }
        VL_TRY(TypeParamBound bound, parse_type_param_bound(in));
        object.bounds.push(std::move(bound));
      }
    }
    return Type(std::move(object));
  }
  return Type(TypePath{std::nullopt, std::move(qpath.second)});
}

auto parse_array_or_slice(ParseStream& in) -> Parsed<Type> {
  VL_TRY(auto group, in.parse_group(Delim::Bracket));
  ParseStream& content = group.first;
  VL_TRY(Type elem, parse_type(content));
  if (auto semi = content.eat_punct(';')) {
    VL_TRY(Expr len, parse_expr(content));
    VL_TRY_STATUS(content.expect_end());
    return Type(TypeArray{group.second, box(std::move(elem)), *semi, box(std::move(len))});
  }
  VL_TRY_STATUS(content.expect_end());
  return Type(TypeSlice{group.second, box(std::move(elem))});
}

// `*const T`, `*mut T`
auto parse_ptr(ParseStream& in) -> Parsed<Type> {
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
  VL_TRY(Type elem, parse_type_no_bounds(in));
  node.elem = box(std::move(elem));
  return Type(std::move(node));
}

// `&` lifetime? `mut`? type_no_bounds
auto parse_reference(ParseStream& in) -> Parsed<Type> {
  TypeReference node;
  node.and_token = *in.eat_punct('&');
  if (in.peek(kLifetime)) {
    VL_TRY(node.lifetime, in.parse_lifetime());
  }
  node.mut_token = in.eat(Kw{"mut"});
  VL_TRY(Type elem, parse_type_no_bounds(in));
  node.elem = box(std::move(elem));
  return Type(std::move(node));
}

// An invisible group around a type, as a macro's `$t:ty` delivers it.
auto parse_type_group(ParseStream& in) -> Parsed<Type> {
  VL_TRY(auto group, in.parse_none_group());
  VL_TRY(Type elem, parse_type(group.first));
  VL_TRY_STATUS(group.first.expect_end());
  return Type(TypeGroup{group.second, box(std::move(elem))});
}

}  // namespace

auto parse_type_ambig(ParseStream& in, bool allow_plus) -> Parsed<Type> {
  DepthGuard guard(in);
  if (!guard.ok()) {
    return guard.error();
  }
  if (in.peek_none_group()) {
    return parse_type_group(in);
  }
  ParseStream begin = in.fork();
  std::optional<BoundLifetimes> lifetimes;
  Lookahead look = in.lookahead();
  if (look.peek(Kw{"for"})) {
    VL_TRY(lifetimes, parse_bound_lifetimes(in));
    // After a binder: a bare function or a path that starts a trait bound.
    static constexpr TokenTest kAfterBinder[] = {
        kIdent,         Kw{"fn"},   Kw{"unsafe"}, Kw{"extern"},  Kw{"super"},
        Kw{"self"},     Kw{"Self"}, Kw{"crate"},  Punct{"::"},
    };
    look = in.lookahead();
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
  }
  if (look.peek(kParen)) {
    return parse_paren_type(in, allow_plus);
  }
  if (look.peek(Kw{"fn"}) || look.peek(Kw{"unsafe"}) || look.peek(Kw{"extern"})) {
    VL_TRY(TypeBareFn bare_fn, parse_bare_fn(in, std::move(lifetimes)));
    return Type(std::move(bare_fn));
  }
  if (!peek_dyn_keyword(in) &&
      (look.peek(kIdent) || in.peek(Kw{"super"}) || in.peek(Kw{"self"}) || in.peek(Kw{"Self"}) ||
       in.peek(Kw{"crate"}) || look.peek(Punct{"::"}) || look.peek(Punct{"<"}))) {
    return parse_path_type(in, allow_plus, std::move(lifetimes));
  }
  if (look.peek(Kw{"dyn"})) {
    TypeTraitObject object;
    object.dyn_token = in.eat(Kw{"dyn"});
    std::optional<Span> star = in.eat_punct('*');
    VL_TRY(object.bounds, parse_trait_object_bounds(in, *object.dyn_token, allow_plus));
    if (star) {
      return Type(TypeVerbatim{verbatim_between(begin, in)});
    }
    return Type(std::move(object));
  }
  if (look.peek(kBracket)) {
    return parse_array_or_slice(in);
  }
  if (look.peek(Punct{"*"})) {
    return parse_ptr(in);
  }
  if (look.peek(Punct{"&"})) {
    return parse_reference(in);
  }
  if (look.peek(Punct{"!"})) {
    return Type(TypeNever{*in.eat_punct('!')});
  }
  if (look.peek(Kw{"impl"})) {
    TypeImplTrait node;
    node.impl_token = *in.eat(Kw{"impl"});
    VL_TRY(node.bounds, parse_bounds_multiple(in, allow_plus));
    VL_TRY_STATUS(check_has_trait(node.bounds, node.impl_token, "at least one trait must be specified"));
    return Type(std::move(node));
  }
  if (look.peek(Kw{"_"})) {
    return Type(TypeInfer{*in.eat(Kw{"_"})});
  }
  if (look.peek(kLifetime)) {
    TypeTraitObject object;
    VL_TRY(object.bounds, parse_trait_object_bounds(in, in.span(), allow_plus));
    return Type(std::move(object));
  }
  return look.error();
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

void print_type(const TypeInfer& node, TokenStream& out) { print_kw("_", node.underscore_token, out); }

void print_type(const TypeMacro& node, TokenStream& out) { to_tokens(node.mac, out); }

void print_type(const TypeNever& node, TokenStream& out) { print_punct('!', node.bang_token, out); }

void print_type(const TypeParen& node, TokenStream& out) {
  open_group(Delim::Paren, node.paren, out);
  to_tokens(*node.elem, out);
  out.close();
}

void print_type(const TypePath& node, TokenStream& out) { qpath_to_tokens(node.qself, node.path, out); }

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

}  // namespace

void to_tokens(const Type& ty, TokenStream& out) {
  std::visit([&out](const auto& node) { print_type(node, out); }, ty.kind);
}

}  // namespace vl
