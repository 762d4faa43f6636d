// Bounds: lifetime parameters, `for<..>` binders, trait bounds and
// capture lists: parsing, then printing.
#include "syntax/grammar.h"

namespace vl {

// attrs lifetime (`:` lifetime (`+` lifetime)*)?
// e.g. `'a: 'b + 'c`
auto parse_lifetime_param_into(ParseStream& in, LifetimeParam& node) -> Status {
  VL_TRY_STATUS(parse_outer_attributes_into(in, node.attrs));
  VL_TRY_STATUS(in.parse_lifetime_into(node.lifetime));
  // The second test keeps the first half of a `::` from being taken as the colon that introduces
  // bounds.
  if (in.peek(Punct{":"}) && !in.peek(Punct{"::"})) {
    node.colon_token = in.eat_punct(':');
    // The bounds may be empty and may end in `+`: `'a:` gives no bounds, and `'a: 'b +` before a
    // `,` gives one bound and one plus. A bound without a plus after it ends the list, leaving the
    // next token to the caller.
    while (!in.is_empty() && !in.peek(Punct{","}) && !in.peek(Punct{">"})) {
      VL_TRY_STATUS(in.parse_lifetime_into(node.bounds.values.emplace_back()));
      std::optional<Span> plus = in.eat_punct('+');
      if (!plus) {
        break;
      }
      node.bounds.push_punct(*plus);
    }
  }
  return ok_status();
}

auto parse_lifetime_param(ParseStream& in) -> Parsed<LifetimeParam> {
  LifetimeParam node;
  VL_TRY_STATUS(parse_lifetime_param_into(in, node));
  return node;
}

// `for` `<` (lifetime_param `,`)* lifetime_param? `>`
// e.g. `for<'a, 'b>`
auto parse_bound_lifetimes(ParseStream& in) -> Parsed<BoundLifetimes> {
  BoundLifetimes node;
  VL_TRY(node.for_token, in.expect(Kw{"for"}));
  VL_TRY(node.lt_token, in.expect_punct('<'));
  // Accepts an empty `for<>` and a trailing comma: in `for<'a,>` the comma is stored, then the
  // loop test sees `>` and stops. Two lifetimes without a comma between them are an error.
  while (!in.peek(Punct{">"})) {
    VL_TRY_STATUS(parse_lifetime_param_into(in, node.lifetimes.values.emplace_back()));
    if (in.peek(Punct{">"})) {
      break;
    }
    VL_TRY(Span comma, in.expect_punct(','));
    node.lifetimes.push_punct(comma);
  }
  VL_TRY(node.gt_token, in.expect_punct('>'));
  return node;
}

namespace {

// `use` `<` (lifetime | ident) (`,` ...)* `,`? `>`
auto parse_precise_capture(ParseStream& in) -> Parsed<PreciseCapture> {
  PreciseCapture node;
  // The caller must have seen `use` already, since the result is dereferenced unchecked.
  node.use_token = *in.eat(Kw{"use"});
  VL_TRY(node.lt_token, in.expect_punct('<'));
  while (!in.peek(Punct{">"})) {
    Lookahead look = in.lookahead();
    if (look.peek(kLifetime)) {
      VL_TRY(Lifetime lt, in.parse_lifetime());
      node.params.push(std::move(lt));
    } else if (look.peek(kIdent) || in.peek(Kw{"Self"})) {
      VL_TRY(Ident id, in.parse_any_ident());
      node.params.push(std::move(id));
    } else {
      return look.error();
    }
    if (in.peek(Punct{">"})) {
      break;
    }
    VL_TRY(Span comma, in.expect_punct(','));
    node.params.push_punct(comma);
  }
  VL_TRY(node.gt_token, in.expect_punct('>'));
  return node;
}

// `(` trait_bound `)`
VL_NOINLINE auto parse_paren_bound_into(ParseStream& in, TraitBound& node) -> Status {
  VL_TRY(auto group, in.parse_group(Delim::Paren));
  // Only a trait bound is read here, so the lifetime and `use<..>` forms are not recognised inside
  // parentheses. The end check refuses more than one bound, as in `(A + B)`.
  VL_TRY_STATUS(parse_trait_bound_into(group.first, node));
  VL_TRY_STATUS(group.first.expect_end());
  node.paren = group.second;
  return ok_status();
}

// `async` is a modifier when a bound follows it, else a path of 2015.
auto peek_async_modifier(const ParseStream& in) -> bool {
  // In `async Fn()` or `async ?T` the word is a modifier, while in `async + Send` it is left to be
  // read as the path itself.
  return in.peek(Kw{"async"}) && (in.peek_any_ident(1) || in.peek2(Punct{"::"}) ||
                                  in.peek2(Punct{"?"}) || in.peek2(Punct{"!"}));
}

}  // namespace

// `for<..>`? (`~`? `const`)? `async`? (`?` | `!`)? path
// e.g. `?Sized`, `for<'a> Fn(&'a u8) -> u8`, `~const Drop`
auto parse_trait_bound_into(ParseStream& in, TraitBound& node) -> Status {
  // The parts are taken in one fixed order and each may be missing. A `~` commits to `const` and
  // fails without it, and `?` and `!` exclude each other. Fields are set as they are read, so
  // after an error the node may be partly filled.
  if (in.peek(Kw{"for"})) {
    VL_TRY(node.lifetimes, parse_bound_lifetimes(in));
  }
  if (in.peek(Punct{"~"})) {
    node.modifiers.tilde_token = in.eat_punct('~');
    VL_TRY(node.modifiers.const_token, in.expect(Kw{"const"}));
  } else if (in.peek(Kw{"const"})) {
    node.modifiers.const_token = in.eat(Kw{"const"});
  }
  if (peek_async_modifier(in)) {
    node.modifiers.async_token = in.eat(Kw{"async"});
  }
  if (in.peek(Punct{"?"})) {
    node.modifiers.question_token = in.eat_punct('?');
  } else if (in.peek(Punct{"!"})) {
    node.modifiers.bang_token = in.eat_punct('!');
  }
  return parse_path_into(in, false, node.path);
}

auto parse_trait_bound(ParseStream& in) -> Parsed<TraitBound> {
  TraitBound node;
  VL_TRY_STATUS(parse_trait_bound_into(in, node));
  return node;
}

// lifetime | `use<..>` | trait_bound | `(` trait_bound `)`, into `slot`,
// which is new (a trait bound, the usual kind, is built where it stays).
auto parse_type_param_bound_into(ParseStream& in, TypeParamBound& slot) -> Status {
  // The guard stays alive until the function returns, so it covers everything parsed for this
  // bound. Its error is returned before a token is read.
  DepthGuard guard(in);
  if (!guard.ok()) {
    return guard.error();
  }
  if (in.peek(kLifetime)) {
    return in.parse_lifetime_into(slot.kind.emplace<Lifetime>());
  }
  // Without the `<`, `use` is not a capture list and goes on to the trait bound parser.
  if (in.peek(Kw{"use"}) && in.peek2(Punct{"<"})) {
    VL_TRY(PreciseCapture capture, parse_precise_capture(in));
    slot.kind = std::move(capture);
    return ok_status();
  }
  if (in.peek(kParen)) {
    // Relies on a default-made slot holding a TraitBound; reusing a slot that was turned into a
    // Lifetime or a capture list would break this access.
    return parse_paren_bound_into(in, vl::get<TraitBound>(slot.kind));
  }
  return parse_trait_bound_into(in, vl::get<TraitBound>(slot.kind));
}

auto parse_type_param_bound(ParseStream& in) -> Parsed<TypeParamBound> {
  TypeParamBound bound;
  VL_TRY_STATUS(parse_type_param_bound_into(in, bound));
  return bound;
}

auto parse_bounds_multiple(ParseStream& in, bool allow_plus) -> Parsed<Punctuated<TypeParamBound>> {
  Punctuated<TypeParamBound> bounds;
  while (true) {
    // Parses before any test, so at least one bound is required, unlike in `parse_bounds`.
    VL_TRY_STATUS(parse_type_param_bound_into(in, bounds.values.emplace_back()));
    // With `allow_plus` false exactly one bound is read and a following `+` stays in the stream.
    if (!(allow_plus && in.peek(Punct{"+"}))) {
      break;
    }
    bounds.push_punct(*in.eat_punct('+'));
    // After a `+` another bound is read only if the next token can start one. So `A + B +` before
    // a `{` gives two bounds and two pluses, and the trailing plus is kept for printing.
    if (!(in.peek_any_ident() || in.peek(Punct{"::"}) || in.peek(Punct{"?"}) ||
          in.peek(kLifetime) || in.peek(kParen) || in.peek(Punct{"~"}) || in.peek(Punct{"!"}))) {
      break;
    }
  }
  return bounds;
}

auto parse_bounds(ParseStream& in) -> Parsed<Punctuated<TypeParamBound>> {
  Punctuated<TypeParamBound> bounds;
  // The test comes before the first bound, so a stream that starts with none gives an empty list
  // and no error. It is repeated after each `+`, which allows a trailing one here too.
  while (in.peek_any_ident() || in.peek(Punct{"::"}) || in.peek(Punct{"?"}) || in.peek(kLifetime) ||
         in.peek(kParen) || in.peek(Punct{"~"}) || in.peek(Punct{"!"})) {
    VL_TRY_STATUS(parse_type_param_bound_into(in, bounds.values.emplace_back()));
    if (!in.peek(Punct{"+"})) {
      break;
    }
    bounds.push_punct(*in.eat_punct('+'));
  }
  return bounds;
}

// ---- Printing ----

void to_tokens(const LifetimeParam& node, TokenStream& out) {
  for (const Attribute& a : node.attrs) {
    to_tokens(a, out);
  }
  to_tokens(node.lifetime, out);
  if (node.colon_token) {
    print_punct(':', *node.colon_token, out);
  }
  // The separators recorded while parsing are part of the list, so their spans are at hand when it
  // is printed.
  print_separated(node.bounds, '+', out);
}

void to_tokens(const BoundLifetimes& node, TokenStream& out) {
  print_kw("for", node.for_token, out);
  print_punct('<', node.lt_token, out);
  print_separated(node.lifetimes, ',', out);
  print_punct('>', node.gt_token, out);
}

void to_tokens(const TypeParamBound& node, TokenStream& out) {
  if (const auto* lt = vl::get_if<Lifetime>(&node.kind)) {
    to_tokens(*lt, out);
  } else if (const auto* capture = vl::get_if<PreciseCapture>(&node.kind)) {
    print_kw("use", capture->use_token, out);
    print_punct('<', capture->lt_token, out);
    // Each parameter is either a lifetime or an identifier, so the visit picks the printer that
    // fits.
    print_separated(capture->params, ',', out, [&out](const OneOf<Lifetime, Ident>& p) {
      vl::visit([&out](const auto& v) { to_tokens(v, out); }, p);
    });
    print_punct('>', capture->gt_token, out);
  } else {
    // The two other kinds are ruled out by now, so what is left must be a trait bound.
    const auto& bound = vl::get<TraitBound>(node.kind);
    // The parentheses go outside the `for<..>` binder, because parsing reads the binder from
    // inside the group. The same test at the end closes them.
    if (bound.paren) {
      open_group(Delim::Paren, *bound.paren, out);
    }
    if (bound.lifetimes) {
      to_tokens(*bound.lifetimes, out);
    }
    // Modifiers are printed in the order `parse_trait_bound_into` reads them; another order, such
    // as `?` before `async`, would not parse back to the same bound.
    const TraitBoundModifiers& m = bound.modifiers;
    if (m.tilde_token) {
      print_punct('~', *m.tilde_token, out);
    }
    if (m.const_token) {
      print_kw("const", *m.const_token, out);
    }
    if (m.async_token) {
      print_kw("async", *m.async_token, out);
    }
    if (m.question_token) {
      print_punct('?', *m.question_token, out);
    }
    if (m.bang_token) {
      print_punct('!', *m.bang_token, out);
    }
    to_tokens(bound.path, out);
    if (bound.paren) {
      out.close();
    }
  }
}

}  // namespace vl
