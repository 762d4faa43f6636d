// Patterns: parsing, then printing.
#include "syntax/pat.h"

#include "parse/parse_stream.h"
#include "syntax/expr.h"

namespace vl {
namespace {

// A peek of `..` also matches the first two dots of `..=` and `...`, so this one test covers all
// three spellings; parse_pat_range_limits tells them apart.
auto peek_range_limits(const ParseStream& in) -> bool { return in.peek(Punct{".."}); }

// `..=`, `...` or `..`
auto parse_pat_range_limits(ParseStream& in) -> RangeLimits {
  RangeLimits limits;
  // The three-character spellings are tried first: eating `..` up front would leave the `=` or the
  // third dot behind as a stray token.
  if (auto dots = in.eat_punct3("..=")) {
    limits.kind = RangeLimits::Kind::Closed;
    limits.spans = *dots;
  } else if (auto dots3 = in.eat_punct3("...")) {
    limits.kind = RangeLimits::Kind::ClosedObsolete;
    limits.spans = *dots3;
  } else {
    // The result is dereferenced unchecked, so a caller must already have seen `..` at `in`.
    Dot2 dots2 = *in.eat_punct2("..");
    // There are three span slots, so the second dot's span is repeated in the last one, which has
    // no character of its own here.
    limits.spans = {dots2[0], dots2[1], dots2[1]};
  }
  return limits;
}

auto peek_path_start(const ParseStream& in) -> bool {
  return in.peek(kIdent) || in.peek(Punct{"::"}) || in.peek(Punct{"<"}) || in.peek(Kw{"self"}) ||
         in.peek(Kw{"Self"}) || in.peek(Kw{"super"}) || in.peek(Kw{"crate"});
}

// `n` counts tokens ahead of `in`, which lets a caller look past a `-`. The words `true` and
// `false` are tested separately because they are read as identifiers, not as literal tokens.
auto peek_lit(const ParseStream& in, size_t n = 0) -> bool {
  return in.peek_at(kLiteral, n) || in.peek_at(Kw{"true"}, n) || in.peek_at(Kw{"false"}, n);
}

// Decides whether a range has an upper bound. In `[0.., x]` the token after the dots is `,`, which
// starts no bound, so the range stays open. A `-` counts only with a literal right behind it.
auto peek_range_bound(const ParseStream& in) -> bool {
  return (in.peek(Punct{"-"}) && peek_lit(in, 1)) || peek_lit(in) ||
         (in.peek(Kw{"const"}) && in.peek2(kBrace)) || peek_path_start(in);
}

// `-`? literal, e.g. `-1`, `b'a'`, `true`
auto parse_pat_lit(ParseStream& in) -> Parsed<Pat> {
  PatLit node;
  node.minus = in.eat_punct('-');
  if (in.peek(Kw{"true"}) || in.peek(Kw{"false"})) {
    VL_TRY(Ident id, in.parse_any_ident());
    node.lit = Lit{std::move(id.text), id.span};
  } else {
    VL_TRY(auto lit, in.parse_literal());
    node.lit = Lit{std::move(lit.first), lit.second};
  }
  return Pat(std::move(node));
}

// The caller has already checked for `const {`. The node keeps just the parsed expression and
// printing emits nothing else, so the `const` keyword has to be part of that expression.
auto parse_pat_const(ParseStream& in) -> Parsed<Pat> {
  PatConst node;
  VL_TRY(Expr block, parse_atom_expr(in, AllowStruct::Yes));
  node.block = box(std::move(block));
  return Pat(std::move(node));
}

auto parse_pat_path(ParseStream& in) -> Parsed<Pat> {
  VL_TRY(auto qpath, parse_qpath(in, /*expr_style=*/true));
  PatPath node;
  node.qself = std::move(qpath.first);
  node.path = std::move(qpath.second);
  return Pat(std::move(node));
}

// A range bound: a literal, `-` literal, a path or a const block.
auto parse_range_bound(ParseStream& in) -> Parsed<Pat> {
  if (in.peek(Kw{"const"}) && in.peek2(kBrace)) {
    return parse_pat_const(in);
  }
  if (in.peek(Punct{"-"}) || peek_lit(in)) {
    return parse_pat_lit(in);
  }
  // Reached only for an upper bound: parse_pat_single calls here for literals, `-` and const
  // blocks, and sends paths to parse_pat_path_like, which reads the start itself.
  return parse_pat_path(in);
}

// start limits end?, with `start` already read.
auto parse_range_rest(ParseStream& in, std::optional<Pat> start) -> Parsed<Pat> {
  PatRange node;
  if (start) {
    node.start = box(std::move(*start));
  }
  node.limits = parse_pat_range_limits(in);
  // Only `..` may lack an end: `0..` is accepted, `0..=` is an error. With no `start`, the caller
  // has seen either `..=` or a bound after the dots, so a finished range has at least one bound.
  if (peek_range_bound(in)) {
    VL_TRY(Pat end, parse_range_bound(in));
    node.end = box(std::move(end));
  } else if (node.limits.kind != RangeLimits::Kind::HalfOpen) {
    return in.error("expected range upper bound");
  }
  return Pat(std::move(node));
}

// pats separated by `,` filling a group, trailing comma allowed.
auto parse_pat_list(ParseStream& in) -> Parsed<Punctuated<Pat>> {
  // Runs until `in` is empty, so `in` must be the group's own stream. The separators record
  // whether a comma trailed: `a, b` gives two values and one comma, `a, b,` two of each.
  // parse_pat_paren_or_tuple depends on that difference.
  Punctuated<Pat> list;
  while (!in.is_empty()) {
    VL_TRY(Pat p, parse_pat_multi(in));
    list.push(std::move(p));
    if (in.is_empty()) {
      break;
    }
    VL_TRY(Span comma, in.expect_punct(','));
    list.push_punct(comma);
  }
  return list;
}

// `ref`? `mut`? name (`@` pat)?
auto parse_pat_ident(ParseStream& in) -> Parsed<PatIdent> {
  PatIdent node;
  node.by_ref = in.eat(Kw{"ref"});
  node.mutability = in.eat(Kw{"mut"});
  if (in.peek(Kw{"self"})) {
    VL_TRY(node.ident, in.parse_any_ident());
  } else {
    VL_TRY(node.ident, in.parse_ident());
  }
  if (in.peek(Punct{"@"})) {
    node.at_token = *in.eat_punct('@');
    // The subpattern takes no top-level `|`, so `a @ 1 | 2` reads as `a @ 1` or `2`; the bar is
    // left for parse_pat_multi. `at_token` and `subpat` are set together, and printing relies on
    // it.
    VL_TRY(Pat sub, parse_pat_single(in));
    node.subpat = box(std::move(sub));
  }
  return node;
}

// attrs (member `:` pat | `ref`? `mut`? ident) in `S { ... }`
auto parse_field_pat(ParseStream& in, std::vector<Attribute> attrs) -> Parsed<FieldPat> {
  FieldPat field;
  field.attrs = std::move(attrs);
  // A name counts as a member only before a single `:`. The `::` test is needed because peeking
  // `:` also matches the first half of `::`. A literal, as in `S { 0: x }`, has no shorthand form,
  // so the colon is then required.
  bool explicit_member =
      in.peek(kLiteral) || (in.peek_any_ident() && in.peek2(Punct{":"}) && !in.peek2(Punct{"::"}));
  if (explicit_member) {
    if (in.peek(kLiteral)) {
      VL_TRY(auto lit, in.parse_literal());
      field.member = Member{Index{lit.first, lit.second, std::nullopt, FloatPart::None}};
    } else {
      VL_TRY(Ident name, in.parse_any_ident());
      field.member = Member{std::move(name)};
    }
    VL_TRY(field.colon_token, in.expect_punct(':'));
    VL_TRY(Pat p, parse_pat_multi(in));
    field.pat = box(std::move(p));
    return field;
  }
  VL_TRY(PatIdent ident, parse_pat_ident(in));
  // The name is copied before the next line moves `ident` away. `colon_token` stays empty, which
  // marks the shorthand: for `ref mut x` the member is `x`, and printing must leave it out or `x`
  // would appear twice.
  field.member = Member{ident.ident};
  field.pat = box(Pat(std::move(ident)));
  return field;
}

auto parse_pat_struct(ParseStream& in, std::optional<QSelf> qself, Path path) -> Parsed<Pat> {
  PatStruct node;
  node.qself = std::move(qself);
  node.path = std::move(path);
  VL_TRY(auto group, in.parse_group(Delim::Brace));
  node.brace = group.second;
  ParseStream& body = group.first;
  while (!body.is_empty()) {
    // Attributes are read before it is known what they belong to, since they may precede either a
    // field or the closing `..`.
    std::vector<Attribute> attrs;
    if (body.peek(Punct{"#"})) {
      VL_TRY(attrs, parse_outer_attributes(body));
    }
    if (body.peek(Punct{".."}) && !body.peek(Punct{"..="})) {
      PatRest rest;
      rest.attrs = std::move(attrs);
      rest.dot2_token = *body.eat_punct2("..");
      node.rest = std::move(rest);
      // The `..` must be the last thing in the braces; even a comma after it is rejected.
      VL_TRY_STATUS(body.expect_end());
      break;
    }
    VL_TRY(FieldPat field, parse_field_pat(body, std::move(attrs)));
    node.fields.push(std::move(field));
    if (body.is_empty()) {
      break;
    }
    VL_TRY(Span comma, body.expect_punct(','));
    node.fields.push_punct(comma);
  }
  return Pat(std::move(node));
}

// A path, then `!` group, `(...)`, `{...}`, a range, or nothing.
auto parse_pat_path_like(ParseStream& in) -> Parsed<Pat> {
  VL_TRY(auto qpath, parse_qpath(in, /*expr_style=*/true));
  // A macro path has no qualified self, so `<T>::m` followed by `!` is not taken as a macro. `!=`
  // is excluded because it also begins with `!`.
  if (!qpath.first && in.peek(Punct{"!"}) && !in.peek(Punct{"!="})) {
    PatMacro node;
    VL_TRY(node.mac, parse_macro_after_path(in, std::move(qpath.second)));
    return Pat(std::move(node));
  }
  if (in.peek(kParen)) {
    PatTupleStruct node;
    node.qself = std::move(qpath.first);
    node.path = std::move(qpath.second);
    VL_TRY(auto group, in.parse_group(Delim::Paren));
    node.paren = group.second;
    VL_TRY(node.elems, parse_pat_list(group.first));
    return Pat(std::move(node));
  }
  if (in.peek(kBrace)) {
    return parse_pat_struct(in, std::move(qpath.first), std::move(qpath.second));
  }
  PatPath path;
  path.qself = std::move(qpath.first);
  path.path = std::move(qpath.second);
  // Tested after the call and brace forms, so only a bare path can start a range, as in `A..=B`.
  // Either way the path node is moved out just once.
  if (peek_range_limits(in)) {
    return parse_range_rest(in, Pat(std::move(path)));
  }
  return Pat(std::move(path));
}

// `()`, `(p)`, `(p,)`, `(a, ..)`
auto parse_pat_paren_or_tuple(ParseStream& in) -> Parsed<Pat> {
  VL_TRY(auto group, in.parse_group(Delim::Paren));
  VL_TRY(Punctuated<Pat> elems, parse_pat_list(group.first));
  // Only one element with no trailing comma is plain grouping. `()`, `(p,)` and `(a, b)` are
  // tuples, and so is `(..)`, where the rest pattern stands for the elements of a tuple.
  if (elems.size() == 1 && !elems.trailing() &&
      !vl::holds_alternative<PatRest>(elems.values[0].kind)) {
    PatParen node;
    node.paren = group.second;
    node.pat = box(std::move(elems.values[0]));
    return Pat(std::move(node));
  }
  PatTuple node;
  node.paren = group.second;
  node.elems = std::move(elems);
  return Pat(std::move(node));
}

template <class T>
void print_pat_list(const Punctuated<T>& list, TokenStream& out) {
  // A comma is written only where one was parsed, so a trailing comma survives, and `(p,)` does
  // not turn into `(p)`.
  for (size_t i = 0; i < list.values.size(); ++i) {
    to_tokens(list.values[i], out);
    if (i < list.puncts.size()) {
      out.punct(',', Spacing::Alone, list.puncts[i]);
    }
  }
}

void print_qpath(const std::optional<QSelf>& qself, const Path& path, TokenStream& out) {
  qpath_to_tokens(qself, path, out);
}

void print_pat(const PatConst& p, TokenStream& out) { to_tokens(*p.block, out); }

void print_pat(const PatIdent& p, TokenStream& out) {
  if (p.by_ref) {
    out.ident("ref", *p.by_ref);
  }
  if (p.mutability) {
    out.ident("mut", *p.mutability);
  }
  to_tokens(p.ident, out);
  if (p.at_token) {
    out.punct('@', Spacing::Alone, *p.at_token);
    // `subpat` is an optional box, hence the double dereference. It is not checked: a node with
    // `at_token` must also have a subpattern.
    to_tokens(**p.subpat, out);
  }
}

void print_pat(const PatLit& p, TokenStream& out) {
  if (p.minus) {
    out.punct('-', Spacing::Alone, *p.minus);
  }
  to_tokens(p.lit, out);
}

void print_pat(const PatMacro& p, TokenStream& out) { to_tokens(p.mac, out); }

void print_pat(const PatOr& p, TokenStream& out) {
  if (p.leading_vert) {
    out.punct('|', Spacing::Alone, *p.leading_vert);
  }
  for (size_t i = 0; i < p.cases.values.size(); ++i) {
    to_tokens(p.cases.values[i], out);
    if (i < p.cases.puncts.size()) {
      out.punct('|', Spacing::Alone, p.cases.puncts[i]);
    }
  }
}

void print_pat(const PatParen& p, TokenStream& out) {
  out.open(Delim::Paren, p.paren);
  to_tokens(*p.pat, out);
  out.close();
}

void print_pat(const PatPath& p, TokenStream& out) { print_qpath(p.qself, p.path, out); }

void print_pat(const PatRange& p, TokenStream& out) {
  if (p.start) {
    to_tokens(**p.start, out);
  }
  to_tokens(p.limits, out);
  if (p.end) {
    to_tokens(**p.end, out);
  }
}

void print_pat(const PatReference& p, TokenStream& out) {
  out.punct('&', Spacing::Alone, p.and_token);
  if (p.mutability) {
    out.ident("mut", *p.mutability);
  }
  to_tokens(*p.pat, out);
}

void print_pat(const PatRest& p, TokenStream& out) { out.punct_run("..", p.dot2_token.data()); }

void print_pat(const PatSlice& p, TokenStream& out) {
  out.open(Delim::Bracket, p.bracket);
  print_pat_list(p.elems, out);
  out.close();
}

void print_pat(const PatStruct& p, TokenStream& out) {
  print_qpath(p.qself, p.path, out);
  out.open(Delim::Brace, p.brace);
  for (size_t i = 0; i < p.fields.values.size(); ++i) {
    const FieldPat& f = p.fields.values[i];
    attrs_to_tokens(f.attrs, out);
    // Without a colon the field is shorthand, and its pattern already contains the member's name.
    if (f.colon_token) {
      to_tokens(f.member, out);
      out.punct(':', Spacing::Alone, *f.colon_token);
    }
    to_tokens(*f.pat, out);
    if (i < p.fields.puncts.size()) {
      out.punct(',', Spacing::Alone, p.fields.puncts[i]);
    }
  }
  // No comma is added before `..`; it comes from the last entry in `fields.puncts`. The parser
  // ensures this, as it reaches `..` only at the start of the body or after a comma. A node built
  // by hand must keep to the same rule.
  if (p.rest) {
    attrs_to_tokens(p.rest->attrs, out);
    // This calls print_pat directly and so bypasses the attribute printing in to_tokens, which is
    // why the rest's attributes are written on the line above.
    print_pat(*p.rest, out);
  }
  out.close();
}

void print_pat(const PatTuple& p, TokenStream& out) {
  out.open(Delim::Paren, p.paren);
  print_pat_list(p.elems, out);
  out.close();
}

void print_pat(const PatTupleStruct& p, TokenStream& out) {
  print_qpath(p.qself, p.path, out);
  out.open(Delim::Paren, p.paren);
  print_pat_list(p.elems, out);
  out.close();
}

void print_pat(const PatType& p, TokenStream& out) {
  to_tokens(*p.pat, out);
  out.punct(':', Spacing::Alone, p.colon_token);
  to_tokens(*p.ty, out);
}

void print_pat(const PatWild& p, TokenStream& out) { out.ident("_", p.underscore_token); }

}  // namespace

// One pattern without a top-level `|`, e.g. `Some(ref x)`, `0..=9`, `&(a, _)`
auto parse_pat_single(ParseStream& in) -> Parsed<Pat> {
  // Nested patterns, whether in groups, behind `&` or after `@`, all come back through this
  // function, so one guard here covers the recursion. It is held until return, and a refusal
  // becomes an ordinary parse error.
  ExprNesting guard(in);
  if (!guard.ok()) {
    return guard.error();
  }
  Lookahead look = in.lookahead();
  bool ident = look.peek(kIdent);
  // An identifier alone does not show whether it is a path or a binding, so the next token
  // decides: `Some(` and `A::B` go to the path parser, while a lone `None` falls through and
  // becomes a PatIdent. `self` needs a following `::`, but `Self`, `super` and `crate` can only
  // start paths.
  if ((ident && (in.peek2(Punct{"::"}) || (in.peek2(Punct{"!"}) && !in.peek2(Punct{"!="})) ||
                 in.peek2(kBrace) || in.peek2(kParen) || in.peek2(Punct{".."}))) ||
      (in.peek(Kw{"self"}) && in.peek2(Punct{"::"})) || look.peek(Punct{"::"}) ||
      look.peek(Punct{"<"}) || in.peek(Kw{"Self"}) || in.peek(Kw{"super"}) ||
      in.peek(Kw{"crate"})) {
    return parse_pat_path_like(in);
  }
  if (auto underscore = (look.peek(Kw{"_"}) ? in.eat(Kw{"_"}) : std::nullopt)) {
    PatWild node;
    node.underscore_token = *underscore;
    return Pat(std::move(node));
  }
  bool lit = look.peek(kLiteral) || in.peek(Kw{"true"}) || in.peek(Kw{"false"});
  if (in.peek(Punct{"-"}) || lit || (look.peek(Kw{"const"}) && in.peek2(kBrace))) {
    VL_TRY(Pat bound, parse_range_bound(in));
    // A bound is a complete pattern by itself: `5` is returned as read, while in `5..=9` it
    // becomes the start of the range.
    if (peek_range_limits(in)) {
      return parse_range_rest(in, std::move(bound));
    }
    return bound;
  }
  // `ident` is safe to take as a binding only here, after the path forms have been ruled out.
  if (look.peek(Kw{"ref"}) || look.peek(Kw{"mut"}) || in.peek(Kw{"self"}) || ident) {
    VL_TRY(PatIdent node, parse_pat_ident(in));
    return Pat(std::move(node));
  }
  if (look.peek(Punct{"&"})) {
    PatReference node;
    node.and_token = *in.eat_punct('&');
    node.mutability = in.eat(Kw{"mut"});
    // Parsing a single pattern makes `&` bind tighter than `|`: `&a | b` is `&a` or `b`.
    VL_TRY(Pat inner, parse_pat_single(in));
    node.pat = box(std::move(inner));
    return Pat(std::move(node));
  }
  if (look.peek(kParen)) {
    return parse_pat_paren_or_tuple(in);
  }
  if (look.peek(kBracket)) {
    PatSlice node;
    VL_TRY(auto group, in.parse_group(Delim::Bracket));
    node.bracket = group.second;
    VL_TRY(node.elems, parse_pat_list(group.first));
    return Pat(std::move(node));
  }
  if (look.peek(Punct{".."}) && !in.peek(Punct{"..."})) {
    // `..=` must be handled before the fork below, which eats just two dots and would then see
    // `=`, no bound, and take the pattern for a rest. A leading `...` was already excluded, so
    // that form always needs a start.
    if (in.peek(Punct{"..="})) {
      return parse_range_rest(in, std::nullopt);
    }
    // The fork looks past the dots without consuming them from `in`. `..5` and `..MAX` are ranges,
    // while in `[a, .., b]` a comma follows, so the dots are a rest pattern.
    ParseStream after = in.fork();
    (void)after.eat_punct2("..");
    if (peek_range_bound(after)) {
      return parse_range_rest(in, std::nullopt);
    }
    PatRest rest;
    rest.dot2_token = *in.eat_punct2("..");
    return Pat(std::move(rest));
  }
  return look.error();
}

// `|`? pat (`|` pat)*, e.g. `| Some(0) | None`
auto parse_pat_multi(ParseStream& in) -> Parsed<Pat> {
  auto peek_vert = [&] {
    // `||` and `|=` also begin with `|` but are operators of their own, so they end the pattern.
    return in.peek(Punct{"|"}) && !in.peek(Punct{"||"}) && !in.peek(Punct{"|="});
  };
  std::optional<Span> leading;
  if (peek_vert()) {
    leading = in.eat_punct('|');
  }
  VL_TRY(Pat first, parse_pat_single(in));
  // A lone pattern is returned unwrapped. `| A` still becomes a PatOr with one case, so that its
  // leading bar can be printed again.
  if (!leading && !peek_vert()) {
    return first;
  }
  PatOr node;
  node.leading_vert = leading;
  node.cases.push(std::move(first));
  // Each bar must be followed by a pattern, so `cases` ends with one separator fewer than values
  // and `A |` is an error.
  while (peek_vert()) {
    node.cases.push_punct(*in.eat_punct('|'));
    VL_TRY(Pat next, parse_pat_single(in));
    node.cases.push(std::move(next));
  }
  return Pat(std::move(node));
}

void to_tokens(const Lit& node, TokenStream& out) {
  // Mirrors parse_pat_lit, which reads `true` and `false` as identifiers; they go back out as
  // identifier tokens.
  if (node.is_bool()) {
    out.ident(node.text, node.span);
  } else {
    out.literal(node.text, node.span);
  }
}

void to_tokens(const Member& node, TokenStream& out) {
  if (const auto* name = vl::get_if<Ident>(&node.kind)) {
    to_tokens(*name, out);
    return;
  }
  const Index& index = vl::get<Index>(node.kind);
  // An index made by parse_field_pat has no `float_text`, so its own text is printed.
  out.literal(index.float_text ? *index.float_text : index.text, index.span);
}

void to_tokens(const RangeLimits& node, TokenStream& out) {
  std::string_view text = node.text();
  // The text sets how many spans are used; for `..` the repeated third span is not needed.
  out.punct_run(text, node.spans.data());
}

void to_tokens(const Pat& node, TokenStream& out) {
  vl::visit(
      [&out](const auto& p) {
        // Attributes are printed here for every alternative, so the print_pat overloads leave them
        // out. A new alternative in `kind` needs an `attrs` field and its own overload, or this
        // visit does not compile.
        attrs_to_tokens(p.attrs, out);
        print_pat(p, out);
      },
      node.kind);
}

}  // namespace vl
