// Paths, generic arguments and qualified paths: parsing, then printing.
#include "syntax/expr.h"
#include "syntax/grammar.h"

namespace vl {

// True when no segment carries arguments: `a::b` passes, `a::b<T>` does not. A leading `::` is not
// looked at, and a path with no segments passes as well.
auto is_mod_style(const Path& path) -> bool {
  for (const PathSegment& seg : path.segments.values) {
    if (!seg.arguments.is_none()) {
      return false;
    }
  }
  return true;
}

// Decides from at most two tokens whether a constant starts here. A bare name such as `N` does not
// count, because it cannot be told from a type at this point; it is read and kept as a type.
auto peek_const_argument(const ParseStream& in) -> bool {
  return in.peek(kLiteral) || in.peek(kBrace) || in.peek(Kw{"true"}) || in.peek(Kw{"false"}) ||
         (in.peek(Punct{"-"}) && in.peek2(kLiteral));
}

namespace {

auto parse_const_arg(ParseStream& in) -> Parsed<Box<Expr>> {
  VL_TRY(Expr e, parse_const_argument(in));
  return box(std::move(e));
}

// `Item = X`, `N = 3`, `Item: Bound` once `Item<..>` was read as a type;
// else the type itself.
VL_NOINLINE auto finish_generic_argument(ParseStream& in, Box<Type> argument)
    -> Parsed<GenericArgument> {
  // `tp` points into `argument`, so the box has to stay in place for as long as `tp` or `seg` is
  // used.
  auto* tp = vl::get_if<TypePath>(&argument->kind);
  // Only a lone name, with or without angle arguments, can stand left of `=` or `:`. `Item` and
  // `Item<'a>` qualify; `a::Item`, `::Item`, `<T as Tr>::Item` and `Fn(A)` do not.
  bool is_name = tp != nullptr && !tp->qself && !tp->path.leading_colon &&
                 tp->path.segments.size() == 1 &&
                 !vl::holds_alternative<Box<ParenthesizedGenericArguments>>(
                     tp->path.segments.values[0].arguments.kind);
  // The second test in each line keeps the first half of `==` or `::` from being taken for a
  // single `=` or `:`.
  bool is_eq = in.peek(Punct{"="}) && !in.peek(Punct{"=="});
  bool is_colon = in.peek(Punct{":"}) && !in.peek(Punct{"::"});
  // A plain type goes back with any `=` or `:` still unread. In an angle list,
  // parse_angle_bracketed_into then fails on that token, since it accepts only `,` or `>` after an
  // argument.
  if (!is_name || !(is_eq || is_colon)) {
    return GenericArgument{std::move(argument)};
  }
  PathSegment& seg = tp->path.segments.values[0];
  std::optional<AngleBracketedGenericArguments> generics;
  // The arguments are moved out of the parsed type, as in `Item<'a> = X`. That leaves the type
  // hollow, so it must not be returned after this point.
  if (auto* angle = vl::get_if<Box<AngleBracketedGenericArguments>>(&seg.arguments.kind)) {
    generics = std::move(**angle);
  }
  if (is_eq) {
    Span eq = *in.eat_punct('=');
    // `N = 3` becomes an AssocConst and `Item = u8` an AssocType. `N = M` also becomes an
    // AssocType, because a bare name does not look like a constant.
    if (peek_const_argument(in)) {
      AssocConst node{std::move(seg.ident), std::move(generics), eq, {}};
      VL_TRY(node.value, parse_const_arg(in));
      return GenericArgument{box(std::move(node))};
    }
    AssocType node{std::move(seg.ident), std::move(generics), eq, {}};
    VL_TRY(node.ty, parse_type_boxed(in, true));
    return GenericArgument{box(std::move(node))};
  }
  // Only the `:` case is left here, so the unchecked dereference of eat_punct holds.
  Constraint node{std::move(seg.ident), std::move(generics), *in.eat_punct(':'), {}};
  // Testing for an end before each bound allows an empty list (`Item:`) and a trailing `+`: `Item:
  // A + >` stores one bound and one `+`, and leaves the `>` to the caller.
  while (!in.is_empty() && !in.peek(Punct{","}) && !in.peek(Punct{">"})) {
    Parsed<TypeParamBound> bound = parse_type_param_bound(in);
    if (!bound.ok()) {
      return std::move(bound).error();
    }
    node.bounds.push(std::move(bound).value());
    if (!in.peek(Punct{"+"})) {
      break;
    }
    node.bounds.push_punct(*in.eat_punct('+'));
  }
  return GenericArgument{box(std::move(node))};
}

// `'a` | const argument | type | `Item = X` | `N = 3` | `Item: Bound`,
// into `arg`, which is new; a type is built where it stays.
auto parse_generic_argument_into(ParseStream& in, GenericArgument& arg) -> Status {
  // A lifetime followed by `+` starts a list of bounds, as in `'a + Tr`, so it is left to the type
  // parser.
  if (in.peek(kLifetime) && !in.peek2(Punct{"+"})) {
    // Fetching the Lifetime without setting it first relies on a new GenericArgument already
    // holding that alternative; a reused `arg` would break this.
    return in.parse_lifetime_into(vl::get<Lifetime>(arg.kind));
  }
  if (peek_const_argument(in)) {
    VL_TRY(Box<Expr> e, parse_const_arg(in));
    arg.kind = ConstArg{std::move(e)};
    return ok_status();
  }
  // `ty` refers to the box inside `arg.kind`, so it is valid only until `arg` is given another
  // value.
  Box<Type>& ty = arg.kind.emplace<Box<Type>>(std::in_place);
  VL_TRY_STATUS(parse_type_into(in, true, *ty));
  // This cheap test also lets `==` and `::` through, and finish_generic_argument sorts them out.
  // The box is moved out of `arg` before the result replaces the whole of `arg`, so `ty` must not
  // be used afterwards.
  if (in.peek(Punct{"="}) || in.peek(Punct{":"})) {
    VL_TRY(arg, finish_generic_argument(in, std::move(ty)));
  }
  return ok_status();
}

// `(A, B) -> C`, with a leading `::` when `colon2` is set.
VL_NOINLINE auto parse_parenthesized(ParseStream& in) -> Parsed<ParenthesizedGenericArguments> {
  ParenthesizedGenericArguments node;
  node.colon2_token = in.eat_punct2("::");
  VL_TRY(auto group, in.parse_group(Delim::Paren));
  node.paren = group.second;
  // Inside the parentheses a `+` may join bounds, since `,` or the closing parenthesis ends each
  // input.
  VL_TRY(node.inputs,
         parse_terminated<Box<Type>>(group.first, [](ParseStream& content) -> Parsed<Box<Type>> {
           return parse_type_boxed(content, true);
         }));
  // The output stops before a `+`, so in `Fn(A) -> B + Send` the `+ Send` is left for the
  // surrounding list of bounds.
  VL_TRY(node.output, parse_return_type_no_plus(in));
  return node;
}

// Without `->` nothing is read and both fields stay empty, which the printer turns into no tokens.
// With `->` a type has to follow, so arrow and type are set together.
auto parse_return_type_impl(ParseStream& in, bool allow_plus) -> Parsed<ReturnType> {
  ReturnType node;
  if (auto arrow = in.eat_punct2("->")) {
    node.arrow = *arrow;
    VL_TRY(node.ty, parse_type_boxed(in, allow_plus));
  }
  return node;
}

auto parse_path_helper(ParseStream& in, bool expr_style) -> Parsed<Path> {
  Path path;
  VL_TRY_STATUS(parse_path_into(in, expr_style, path));
  return path;
}

// `<` type (`as` path)? `>` `::` segment (`::` segment)*
VL_NOINLINE auto parse_qself_path(ParseStream& in, bool expr_style)
    -> Parsed<std::pair<std::optional<QSelf>, Path>> {
  using Result = std::pair<std::optional<QSelf>, Path>;
  // Qualified paths nest through their own type, as in `<<T as A>::B as C>::D`, so the depth check
  // comes before any token is read and the guard lives until the function returns.
  DepthGuard guard(in);
  if (!guard.ok()) {
    return guard.error();
  }
  QSelf qself;
  // The caller must have seen `<` already; parse_qpath checks for it before calling.
  qself.lt_token = *in.eat_punct('<');
  VL_TRY(qself.ty, parse_type_boxed(in, true));
  std::optional<Path> trait_path;
  if (auto as = in.eat(Kw{"as"})) {
    qself.as_token = *as;
    // The trait path is read in type style even when the whole path is in expression style, so `<T
    // as Tr<u8>>::f` needs no `::` before its inner `<`.
    VL_TRY(trait_path, parse_path_type_style(in));
  }
  VL_TRY(qself.gt_token, in.expect_punct('>'));
  VL_TRY(Colon2 colon2, in.expect_punct2("::"));
  PathSegments rest;
  // A segment has to follow each `::`, so on leaving the loop `rest` holds one separator fewer
  // than it has segments.
  while (true) {
    VL_TRY_STATUS(parse_path_segment_into(in, expr_style, rest.values.emplace_back()));
    if (!in.peek(Punct{"::"})) {
      break;
    }
    rest.push_punct(*in.eat_punct2("::"));
  }
  Path path;
  if (trait_path) {
    path = std::move(*trait_path);
    // The position has to be taken before more segments are added. For `<T as a::Tr>::X::Y` it is
    // 2, the length of `a::Tr`, and the joined path becomes `a`, `Tr`, `X`, `Y`, with the `::`
    // that follows `>` stored after `Tr`.
    qself.position = path.segments.size();
    path.segments.push_punct(colon2);
    for (size_t i = 0; i < rest.values.size(); ++i) {
      path.segments.push(std::move(rest.values[i]));
      // The last segment has no separator of its own: with `X::Y` in `rest`, only `X` is followed
      // by one.
      if (i < rest.puncts.size()) {
        path.segments.push_punct(rest.puncts[i]);
      }
    }
  } else {
    // Without a trait, as in `<[u8]>::len`, the `::` after `>` is kept as the leading colon, and
    // `position` is not touched. qpath_to_tokens prints it back from there.
    path.leading_colon = colon2;
    path.segments = std::move(rest);
  }
  return Result{std::move(qself), std::move(path)};
}

}  // namespace

// `ident`, `ident<args>`, `ident::<args>`, `Fn(A) -> B`; `self`, `super`
// and `crate` take no arguments. Angle brackets without `::` and
// parenthesised arguments belong to type-style paths only.
auto parse_path_segment_into(ParseStream& in, bool expr_style, PathSegment& seg) -> Status {
  std::string_view word = in.ident_text_ahead();
  if (same_text(word, "super") || same_text(word, "self") || same_text(word, "crate")) {
    return in.parse_any_ident_into(seg.ident);
  }
  // `Self` is a keyword, so it needs the reader that accepts any identifier. Unlike `self`, it
  // goes on to the search for arguments.
  if (same_text(word, "Self")) {
    VL_TRY_STATUS(in.parse_any_ident_into(seg.ident));
  } else {
    VL_TRY_STATUS(in.parse_ident_into(seg.ident));
  }
  // Arguments start with `<`, `::` or `(`; most segments have none.
  const Token* next = in.token_ahead(0);
  // A shortcut past the peeks below for the common case. It only rules tokens out: one that gets
  // through, such as a single `:` or an opening brace, still has to match a branch below.
  if (next == nullptr || (next->kind != TokenKind::Punct && next->kind != TokenKind::Open) ||
      (next->kind == TokenKind::Punct && next->ch != '<' && next->ch != ':')) {
    return ok_status();
  }
  // In expression style a bare `<` is left unread as a comparison, so only `a::<T>` opens
  // arguments. `::` counts as two tokens, which is why the `<` behind it is looked up with peek3.
  if ((!expr_style && in.peek(Punct{"<"}) && !in.peek(Punct{"<="})) ||
      (in.peek(Punct{"::"}) && in.peek3(Punct{"<"}))) {
    // The box is created inside the segment and filled there, so the arguments are not moved once
    // parsed. The flag passed along says whether a `::` has to be read first.
    auto& args = seg.arguments.kind.emplace<Box<AngleBracketedGenericArguments>>(std::in_place);
    VL_TRY_STATUS(parse_angle_bracketed_into(in, in.peek(Punct{"::"}), *args));
  } else if (!expr_style && (in.peek(kParen) || (in.peek(Punct{"::"}) && in.peek3(kParen)))) {
    VL_TRY_BOX(seg.arguments.kind, parse_parenthesized(in));
  }
  return ok_status();
}

auto parse_path_segment(ParseStream& in, bool expr_style) -> Parsed<PathSegment> {
  PathSegment seg;
  VL_TRY_STATUS(parse_path_segment_into(in, expr_style, seg));
  return seg;
}

// `::`? segment (`::` segment)*; each segment is parsed where the path keeps it.
auto parse_path_into(ParseStream& in, bool expr_style, Path& path) -> Status {
  path.leading_colon = in.eat_punct2("::");
  while (true) {
    VL_TRY_STATUS(parse_path_segment_into(in, expr_style, path.segments.values.emplace_back()));
    // A `::` before `(` stays unread and ends the path. After any other `::` a segment is
    // required, so `a::b` gives two segments and one separator, while a path that breaks off after
    // `a::` is an error.
    if (!(in.peek(Punct{"::"}) && !in.peek3(kParen))) {
      break;
    }
    path.segments.push_punct(*in.eat_punct2("::"));
  }
  return ok_status();
}

// `::`? `<` (argument `,`)* argument? `>`
// e.g. `<'a, T, 3, Item = U>`, `::<u8>`; into `node`, which is new, each
// argument parsed where the list keeps it.
auto parse_angle_bracketed_into(ParseStream& in, bool turbofish,
                                AngleBracketedGenericArguments& node) -> Status {
  // Lists nest through their argument types, as in `A<B<C>>`, so each level holds a guard while
  // its arguments are parsed.
  DepthGuard guard(in);
  if (!guard.ok()) {
    return guard.error();
  }
  // `turbofish` has to match what lies ahead: when it is false, a `::` is not skipped and the `<`
  // check below fails on it.
  if (turbofish) {
    VL_TRY(node.colon2_token, in.expect_punct2("::"));
  }
  VL_TRY(node.lt_token, in.expect_punct('<'));
  // Testing for `>` both before and after an argument allows `<>` and a trailing comma: `<A, B,>`
  // stores two arguments and two commas. `<A B>` fails at the comma check.
  while (!in.peek(Punct{">"})) {
    VL_TRY_STATUS(parse_generic_argument_into(in, node.args.values.emplace_back()));
    if (in.peek(Punct{">"})) {
      break;
    }
    VL_TRY(Span comma, in.expect_punct(','));
    node.args.push_punct(comma);
  }
  VL_TRY(node.gt_token, in.expect_punct('>'));
  return ok_status();
}

auto parse_angle_bracketed(ParseStream& in, bool turbofish)
    -> Parsed<AngleBracketedGenericArguments> {
  AngleBracketedGenericArguments node;
  VL_TRY_STATUS(parse_angle_bracketed_into(in, turbofish, node));
  return node;
}

// Type style: `Vec<u8>` and `Fn(A) -> B` are read whole.
auto parse_path_type_style(ParseStream& in) -> Parsed<Path> { return parse_path_helper(in, false); }

// Expression style: arguments need `::<`, so in `a < b` the path ends after `a`, and in `f(x)` the
// parenthesis is left for the call.
auto parse_path_expr_style(ParseStream& in) -> Parsed<Path> { return parse_path_helper(in, true); }

namespace {

// An identifier that is no keyword, or one of the keywords that name a
// path's start.
auto peek_mod_segment(const ParseStream& in) -> bool {
  const Token* t = in.token_ahead(0);
  if (t == nullptr || t->kind != TokenKind::Ident) {
    return false;
  }
  std::string_view word = in.stream().text_of(*t);
  return !is_keyword_any_edition(word) || same_text(word, "super") || same_text(word, "self") ||
         same_text(word, "Self") || same_text(word, "crate");
}

}  // namespace

// `::`? ident (`::` ident)*, as in attributes and `pub(in path)`.
auto parse_path_mod_style_into(ParseStream& in, Path& path) -> Status {
  path.leading_colon = in.eat_punct2("::");
  // No arguments are read here, so `a::b<T>` stops before the `<`. The loop can also end just
  // after a `::`, when no usable word follows; the trailing check below catches that.
  while (peek_mod_segment(in)) {
    VL_TRY_STATUS(in.parse_any_ident_into(path.segments.values.emplace_back().ident));
    if (!in.peek(Punct{"::"})) {
      break;
    }
    path.segments.push_punct(*in.eat_punct2("::"));
  }
  // This check runs first, so a lone `::` or no path at all is reported as a missing identifier.
  if (path.segments.empty()) {
    return in.expected(kIdent);
  }
  if (path.segments.trailing()) {
    return in.error("expected path segment after `::`");
  }
  return ok_status();
}

auto parse_path_mod_style(ParseStream& in) -> Parsed<Path> {
  Path path;
  VL_TRY_STATUS(parse_path_mod_style_into(in, path));
  return path;
}

// `<` type (`as` path)? `>` `::` segment (`::` segment)*  |  path
// e.g. `<T as Trait>::Assoc`, `<[u8]>::len`
auto parse_qpath(ParseStream& in, bool expr_style)
    -> Parsed<std::pair<std::optional<QSelf>, Path>> {
  using Result = std::pair<std::optional<QSelf>, Path>;
  // Only a leading `<` selects the qualified form, which is what lets parse_qself_path take that
  // token unchecked. A path such as `::a::b` goes the ordinary way, with no QSelf.
  if (!in.peek(Punct{"<"})) {
    VL_TRY(Path path, parse_path_helper(in, expr_style));
    return Result{std::nullopt, std::move(path)};
  }
  return parse_qself_path(in, expr_style);
}

auto parse_return_type(ParseStream& in) -> Parsed<ReturnType> {
  return parse_return_type_impl(in, true);
}

auto parse_return_type_no_plus(ParseStream& in) -> Parsed<ReturnType> {
  return parse_return_type_impl(in, false);
}

// ---- Printing ----

namespace {

// Prints the segments from `begin` up to but not including `end`, each with the separator stored
// after it. The last one in the range therefore also prints its `::` if it has one, which
// qpath_to_tokens depends on.
void print_segments(const PathSegments& segments, size_t begin, size_t end, TokenStream& out) {
  for (size_t i = begin; i < end; ++i) {
    to_tokens(segments.values[i], out);
    if (i < segments.puncts.size()) {
      print_punct2("::", segments.puncts[i], out);
    }
  }
}

void to_tokens(const ParenthesizedGenericArguments& node, TokenStream& out) {
  if (node.colon2_token) {
    print_punct2("::", *node.colon2_token, out);
  }
  open_group(Delim::Paren, node.paren, out);
  print_separated(node.inputs, ',', out);
  out.close();
  to_tokens(node.output, out);
}

void print_assoc_head(const Ident& ident,
                      const std::optional<AngleBracketedGenericArguments>& generics,
                      TokenStream& out) {
  to_tokens(ident, out);
  if (generics) {
    to_tokens(*generics, out);
  }
}

}  // namespace

void to_tokens(const LitStr& node, TokenStream& out) { out.literal(node.text, node.span); }

void to_tokens(const Path& node, TokenStream& out) {
  if (node.leading_colon) {
    print_punct2("::", *node.leading_colon, out);
  }
  print_segments(node.segments, 0, node.segments.size(), out);
}

void to_tokens(const PathSegment& node, TokenStream& out) {
  to_tokens(node.ident, out);
  if (const auto* angle = vl::get_if<Box<AngleBracketedGenericArguments>>(&node.arguments.kind)) {
    to_tokens(**angle, out);
  } else if (const auto* paren =
                 vl::get_if<Box<ParenthesizedGenericArguments>>(&node.arguments.kind)) {
    to_tokens(**paren, out);
  }
}

// `::` is printed only if it was stored; the printer does not add one to suit the place where the
// path stands.
void to_tokens(const AngleBracketedGenericArguments& node, TokenStream& out) {
  if (node.colon2_token) {
    print_punct2("::", *node.colon2_token, out);
  }
  print_punct('<', node.lt_token, out);
  print_separated(node.args, ',', out);
  print_punct('>', node.gt_token, out);
}

void to_tokens(const GenericArgument& node, TokenStream& out) {
  vl::visit(
      [&out](const auto& arg) {
        using T = std::decay_t<decltype(arg)>;
        // The last branch takes whatever the others do not name, so an alternative added to
        // GenericArgument lands there and compiles only if it has the same fields as a constraint.
        if constexpr (std::is_same_v<T, Lifetime> || std::is_same_v<T, Box<Type>>) {
          to_tokens(arg, out);
        } else if constexpr (std::is_same_v<T, ConstArg>) {
          to_tokens(*arg.expr, out);
        } else if constexpr (std::is_same_v<T, Box<AssocType>>) {
          print_assoc_head(arg->ident, arg->generics, out);
          print_punct('=', arg->eq_token, out);
          to_tokens(*arg->ty, out);
        } else if constexpr (std::is_same_v<T, Box<AssocConst>>) {
          print_assoc_head(arg->ident, arg->generics, out);
          print_punct('=', arg->eq_token, out);
          to_tokens(*arg->value, out);
        } else {
          print_assoc_head(arg->ident, arg->generics, out);
          print_punct(':', arg->colon_token, out);
          print_separated(arg->bounds, '+', out);
        }
      },
      node.kind);
}

void to_tokens(const ReturnType& node, TokenStream& out) {
  if (node.arrow) {
    print_punct2("->", *node.arrow, out);
  }
  if (node.ty) {
    to_tokens(**node.ty, out);
  }
}

void qpath_to_tokens(const std::optional<QSelf>& qself, const Path& path, TokenStream& out) {
  if (!qself) {
    to_tokens(path, out);
    return;
  }
  print_punct('<', qself->lt_token, out);
  to_tokens(*qself->ty, out);
  // Limiting the position to the number of segments keeps the index `pos - 1` below in range even
  // if the node was changed after parsing.
  size_t pos = std::min(qself->position, path.segments.size());
  if (pos > 0) {
    // A node with a trait but no stored `as` still needs the keyword, so it borrows the span of
    // `<`.
    print_kw("as", qself->as_token.value_or(qself->lt_token), out);
    // Here the leading colon belongs to the trait path, as in `<T as ::a::Tr>::X`; in the other
    // branch it is the `::` after `>`.
    if (path.leading_colon) {
      print_punct2("::", *path.leading_colon, out);
    }
    // The last trait segment is printed on its own because its `::` has to come after the `>`. For
    // `<T as a::Tr>::X`, `pos` is 2: this call prints `a::`, then come `Tr`, `>` and `::`, and the
    // final call prints `X`.
    print_segments(path.segments, 0, pos - 1, out);
    to_tokens(path.segments.values[pos - 1], out);
    print_punct('>', qself->gt_token, out);
    if (pos - 1 < path.segments.puncts.size()) {
      print_punct2("::", path.segments.puncts[pos - 1], out);
    }
  } else {
    print_punct('>', qself->gt_token, out);
    if (path.leading_colon) {
      print_punct2("::", *path.leading_colon, out);
    }
  }
  print_segments(path.segments, pos, path.segments.size(), out);
}

}  // namespace vl
