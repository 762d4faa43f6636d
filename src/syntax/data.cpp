// Visibility, fields, variants and the derive input: parsing, then printing.
#include "syntax/data.h"

#include "syntax/expr.h"
#include "syntax/grammar.h"

namespace vl {

// The reference points into the vector of whichever alternative is active, so it goes stale once
// `kind` is replaced. The unit case returns the static empty vector.
auto Fields::list() const -> const std::vector<Field>& {
  // Constant-initialised: no guard variable and no destructor at exit.
  static constexpr std::vector<Field> kNone;
  if (const auto* named = vl::get_if<FieldsNamed>(&kind)) {
    return named->named.values;
  }
  if (const auto* unnamed = vl::get_if<FieldsUnnamed>(&kind)) {
    return unnamed->unnamed.values;
  }
  return kNone;
}

// `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`, or nothing,
// into `vis` (inherited when nothing is written).
// `pub (crate::A, B)` in a tuple field is `pub` and a tuple type.
auto parse_visibility_into(ParseStream& in, Visibility& vis) -> Status {
  // An empty none-delimited group is what a macro's `$vis:vis` leaves when it matched nothing; it
  // is consumed and counts as inherited. A group with content is not consumed here, since only the
  // fork has moved.
  if (in.peek_none_group()) {
    ParseStream ahead = in.fork();
    VL_TRY(auto group, ahead.parse_none_group());
    if (group.first.is_empty()) {
      in.advance_to(ahead);
      vis.kind.emplace<VisInherited>();
      return ok_status();
    }
  }
  std::optional<Span> pub_token = in.eat(Kw{"pub"});
  if (!pub_token) {
    vis.kind.emplace<VisInherited>();
    return ok_status();
  }
  Span pub = *pub_token;
  // A parenthesis after `pub` may belong to the field's type, so the group is read on a fork and
  // `in` moves only once the content proves to be a restriction. For `pub (crate::A, B)`, `crate`
  // is taken from the fork's group, `::A, B` remains, and control falls through with `in` still in
  // front of the parenthesis.
  if (in.peek(kParen)) {
    ParseStream ahead = in.fork();
    VL_TRY(auto group, ahead.parse_group(Delim::Paren));
    ParseStream& content = group.first;
    if (content.peek(Kw{"crate"}) || content.peek(Kw{"self"}) || content.peek(Kw{"super"})) {
      VL_TRY(Ident id, content.parse_any_ident());
      if (content.is_empty()) {
        in.advance_to(ahead);
        // The single keyword is stored as a one-segment path, so both restricted forms print
        // through the same path; a missing `in_token` tells them apart.
        VisRestricted node{pub, group.second, std::nullopt, {}};
        node.path.segments.push(PathSegment{std::move(id), {}});
        vis.kind = box(std::move(node));
        return ok_status();
      }
    } else if (content.peek(Kw{"in"})) {
      // No type starts with `in`, so this branch commits: a bad path or leftover tokens are
      // returned as an error instead of falling back to plain `pub`.
      VisRestricted node{pub, group.second, content.eat(Kw{"in"}), {}};
      VL_TRY(node.path, parse_path_mod_style(content));
      VL_TRY_STATUS(content.expect_end());
      in.advance_to(ahead);
      vis.kind = box(std::move(node));
      return ok_status();
    }
  }
  // Also reached when the parenthesis was not a restriction; it is left unread for the type
  // parser.
  vis.kind.emplace<VisPublic>(VisPublic{pub});
  return ok_status();
}

auto parse_visibility(ParseStream& in) -> Parsed<Visibility> {
  Visibility vis;
  VL_TRY_STATUS(parse_visibility_into(in, vis));
  return vis;
}

namespace {

auto parse_boxed_expr(ParseStream& in) -> Parsed<Box<Expr>> {
  VL_TRY(Expr e, parse_expr(in));
  return box(std::move(e));
}

// attrs vis `unsafe`? ident `:` type (`=` expr)?
// e.g. `#[vorlin(clone)] pub name: String = String::new()`
auto parse_named_field(ParseStream& in, Field& field) -> Status {
  VL_TRY_STATUS(parse_outer_attributes_into(in, field.attrs));
  VL_TRY_STATUS(parse_visibility_into(in, field.vis));
  // `unsafe` counts as a modifier only with a name and a colon after it, as in `unsafe x: u8`.
  // Otherwise it stays in the stream for the identifier parser below.
  if (in.peek(Kw{"unsafe"}) && in.peek_any_ident(1) && in.peek3(Punct{":"})) {
    field.unsafe_token = in.eat(Kw{"unsafe"});
  }
  // Noted before the name is consumed, because it decides both how the name is read and whether an
  // anonymous struct or union may follow the colon.
  bool unnamed = in.peek(Kw{"_"});
  Ident& ident = field.ident.emplace();
  if (unnamed) {
    VL_TRY_STATUS(in.parse_any_ident_into(ident));
  } else {
    VL_TRY_STATUS(in.parse_ident_into(ident));
  }
  VL_TRY(field.colon_token, in.expect_punct(':'));
  // `struct` cannot start an ordinary type, so it is enough by itself. `union` is a valid type
  // name, so it needs the brace: `_: union` goes on to the type parser.
  if (unnamed && (in.peek(Kw{"struct"}) || (in.peek(Kw{"union"}) && in.peek2(kBrace)))) {
    // An anonymous struct or union type: `_: struct { .. }`.
    ParseStream begin = in.fork();
    // Steps over the keyword, then the brace group, whose content is not looked into. The fork
    // taken before marks where the verbatim tokens begin.
    in.skip_tree();
    VL_TRY_STATUS(in.parse_group(Delim::Brace));
    field.ty = Type(TypeVerbatim{verbatim_between(begin, in)});
  } else {
    VL_TRY_STATUS(parse_type_into(in, true, field.ty));
  }
  // Ruling out `==` keeps its first character from being read as the `=` of a default value.
  if (in.peek(Punct{"="}) && !in.peek(Punct{"=="})) {
    field.eq_token = in.eat_punct('=');
    VL_TRY(field.default_, parse_boxed_expr(in));
  }
  return ok_status();
}

// attrs vis type
auto parse_unnamed_field(ParseStream& in, Field& field) -> Status {
  VL_TRY_STATUS(parse_outer_attributes_into(in, field.attrs));
  VL_TRY_STATUS(parse_visibility_into(in, field.vis));
  VL_TRY_STATUS(parse_type_into(in, true, field.ty));
  return ok_status();
}

// The field groups are parsed into the node that keeps them, which is new.
auto parse_fields_named_into(ParseStream& in, FieldsNamed& node) -> Status {
  // The fields are read from the group's own stream, while `in` already stands after the closing
  // brace.
  VL_TRY(auto group, in.parse_group(Delim::Brace));
  node.brace = group.second;
  return parse_terminated_into(group.first, node.named, parse_named_field);
}

auto parse_fields_unnamed_into(ParseStream& in, FieldsUnnamed& node) -> Status {
  VL_TRY(auto group, in.parse_group(Delim::Paren));
  node.paren = group.second;
  return parse_terminated_into(group.first, node.unnamed, parse_unnamed_field);
}

// attrs vis ident fields? (`=` expr)?
// e.g. `#[default] A { x: u8 } = 3`; into `node`, which is new (its fields
// are the named kind until told otherwise).
auto parse_variant(ParseStream& in, Variant& node) -> Status {
  VL_TRY_STATUS(parse_outer_attributes_into(in, node.attrs));
  VL_TRY_STATUS(parse_visibility_into(in, node.vis));
  VL_TRY_STATUS(in.parse_ident_into(node.ident));
  if (in.peek(kBrace)) {
    VL_TRY_STATUS(parse_fields_named_into(in, vl::get<FieldsNamed>(node.fields.kind)));
  } else if (in.peek(kParen)) {
    VL_TRY_STATUS(parse_fields_unnamed_into(in, node.fields.kind.emplace<FieldsUnnamed>()));
  } else {
    node.fields.kind.emplace<FieldsUnit>();
  }
  if (in.peek(Punct{"="}) && !in.peek(Punct{"=="})) {
    // Built aside and moved in last, so a failing expression leaves `node.discriminant` empty. The
    // dereference below relies on the peek just made.
    Discriminant d;
    d.eq_token = *in.eat_punct('=');
    VL_TRY(d.expr, parse_boxed_expr(in));
    node.discriminant = std::move(d);
  }
  return ok_status();
}

// where? `{` fields `}`  |  `(` fields `)` where? `;`  |  where? `;`
// into `data`, which is new.
auto parse_struct_body_into(ParseStream& in, Generics& generics, DataStruct& data) -> Status {
  // `look` also supplies the error for an unexpected token, so it is reset each time `in` moves
  // on.
  Lookahead look = in.lookahead();
  if (look.peek(Kw{"where"})) {
    VL_TRY_STATUS(parse_where_clause_into(in, generics.where_clause));
    look.reset();
  }
  // A tuple body is considered only if no where clause came first, since its clause follows the
  // fields: `struct S<T>(T) where T: Copy;` passes the parenthesis, the clause and then the
  // required `;`.
  if (!generics.where_clause && look.peek(kParen)) {
    VL_TRY_STATUS(parse_fields_unnamed_into(in, data.fields.kind.emplace<FieldsUnnamed>()));
    look.reset();
    if (look.peek(Kw{"where"})) {
      VL_TRY_STATUS(parse_where_clause_into(in, generics.where_clause));
      look.reset();
    }
    if (!look.peek(Punct{";"})) {
      return look.error();
    }
    data.semi_token = in.eat_punct(';');
    return ok_status();
  }
  if (look.peek(kBrace)) {
    // New fields are the named kind.
    return parse_fields_named_into(in, vl::get<FieldsNamed>(data.fields.kind));
  }
  if (look.peek(Punct{";"})) {
    data.fields.kind.emplace<FieldsUnit>();
    data.semi_token = in.eat_punct(';');
    return ok_status();
  }
  return look.error();
}

// attrs vis (`struct` | `enum` | `union`) ident generics body, into `item`,
// which is new. The three kinds share the head; only the body differs.
auto parse_derive_input_into(ParseStream& in, DeriveInput& item) -> Status {
  VL_TRY_STATUS(parse_outer_attributes_into(in, item.attrs));
  VL_TRY_STATUS(parse_visibility_into(in, item.vis));
  Lookahead look = in.lookahead();
  // A struct is the data's first kind, which it holds already.
  if (!look.peek(Kw{"struct"})) {
    if (look.peek(Kw{"enum"})) {
      // This test goes through `in`, not `look`, so `union` is added to the error's expected
      // tokens by hand below.
      item.data.kind.emplace<DataEnum>();
    } else if (in.peek(Kw{"union"}) && in.peek2(kIdent)) {
      // `union` is a keyword only in front of the item's name.
      item.data.kind.emplace<DataUnion>();
    } else {
      look.expected(Kw{"union"});
      return look.error();
    }
  }
  // Each accepted keyword is a single token, so one span and one skip serve all three kinds.
  Span keyword = in.span();
  in.skip_tree();
  VL_TRY_STATUS(in.parse_ident_into(item.ident));
  VL_TRY_STATUS(parse_generics_into(in, item.generics));
  // The struct parser handles its own where clause, whose place depends on the body. For enums and
  // unions it always stands before the brace and is read here.
  if (auto* data = vl::get_if<DataStruct>(&item.data.kind)) {
    data->struct_token = keyword;
    return parse_struct_body_into(in, item.generics, *data);
  }
  VL_TRY_STATUS(parse_where_clause_into(in, item.generics.where_clause));
  if (auto* data = vl::get_if<DataEnum>(&item.data.kind)) {
    data->enum_token = keyword;
    VL_TRY(auto group, in.parse_group(Delim::Brace));
    data->brace = group.second;
    return parse_terminated_into(group.first, data->variants, parse_variant);
  }
  DataUnion& data = vl::get<DataUnion>(item.data.kind);
  data.union_token = keyword;
  return parse_fields_named_into(in, data.fields);
}

}  // namespace

// The item is filled in place inside the result, which avoids moving a large node. On failure the
// error replaces the partly filled item.
auto parse_derive_input(ParseStream& in) -> Parsed<DeriveInput> {
  Parsed<DeriveInput> item(std::in_place);
  Status status = parse_derive_input_into(in, item.value());
  if (!status.ok()) [[unlikely]] {
    item.set_error(std::move(status).error());
  }
  return item;
}

// ---- Printing ----

void to_tokens(const Visibility& node, TokenStream& out) {
  if (const auto* pub = vl::get_if<VisPublic>(&node.kind)) {
    print_kw("pub", pub->pub_token, out);
  } else if (const auto* boxed = vl::get_if<Box<VisRestricted>>(&node.kind)) {
    const VisRestricted* restricted = boxed->get();
    print_kw("pub", restricted->pub_token, out);
    open_group(Delim::Paren, restricted->paren, out);
    if (restricted->in_token) {
      print_kw("in", *restricted->in_token, out);
    }
    to_tokens(restricted->path, out);
    out.close();
  }
}

void to_tokens(const Field& node, TokenStream& out) {
  for (const Attribute& a : node.attrs) {
    to_tokens(a, out);
  }
  to_tokens(node.vis, out);
  if (node.unsafe_token) {
    print_kw("unsafe", *node.unsafe_token, out);
  }
  if (node.ident) {
    to_tokens(*node.ident, out);
    // A named field without a stored colon still gets one, placed at the name's span.
    print_punct(':', node.colon_token.value_or(node.ident->span), out);
  }
  to_tokens(node.ty, out);
  if (node.eq_token) {
    print_punct('=', *node.eq_token, out);
  }
  // `default_` is an optional box, hence the two dereferences.
  if (node.default_) {
    to_tokens(**node.default_, out);
  }
}

// A unit body prints nothing; the closing `;` belongs to the struct item.
void to_tokens(const Fields& node, TokenStream& out) {
  if (const auto* named = vl::get_if<FieldsNamed>(&node.kind)) {
    open_group(Delim::Brace, named->brace, out);
    print_separated(named->named, ',', out);
    out.close();
  } else if (const auto* unnamed = vl::get_if<FieldsUnnamed>(&node.kind)) {
    open_group(Delim::Paren, unnamed->paren, out);
    print_separated(unnamed->unnamed, ',', out);
    out.close();
  }
}

void to_tokens(const Variant& node, TokenStream& out) {
  for (const Attribute& a : node.attrs) {
    to_tokens(a, out);
  }
  to_tokens(node.vis, out);
  to_tokens(node.ident, out);
  to_tokens(node.fields, out);
  if (node.discriminant) {
    print_punct('=', node.discriminant->eq_token, out);
    to_tokens(*node.discriminant->expr, out);
  }
}

void to_tokens(const DeriveInput& node, TokenStream& out) {
  for (const Attribute& a : node.attrs) {
    to_tokens(a, out);
  }
  to_tokens(node.vis, out);
  // The clause is printed apart from the generics because its position depends on the body.
  const std::optional<WhereClause>& where = node.generics.where_clause;
  auto print_where = [&] {
    if (where) {
      to_tokens(*where, out);
    }
  };
  if (const auto* s = vl::get_if<DataStruct>(&node.data.kind)) {
    print_kw("struct", s->struct_token, out);
    to_tokens(node.ident, out);
    to_tokens(node.generics, out);
    // Mirrors the parser: `(T) where T: Copy;` for a tuple struct, `where T: Copy { x: T }` for a
    // braced one. For a unit struct the clause comes first and the fields add nothing before the
    // `;`.
    if (vl::holds_alternative<FieldsUnnamed>(s->fields.kind)) {
      to_tokens(s->fields, out);
      print_where();
    } else {
      print_where();
      to_tokens(s->fields, out);
    }
    if (s->semi_token) {
      print_punct(';', *s->semi_token, out);
    }
  } else if (const auto* e = vl::get_if<DataEnum>(&node.data.kind)) {
    print_kw("enum", e->enum_token, out);
    to_tokens(node.ident, out);
    to_tokens(node.generics, out);
    print_where();
    open_group(Delim::Brace, e->brace, out);
    print_separated(e->variants, ',', out);
    out.close();
  } else {
    const auto& u = vl::get<DataUnion>(node.data.kind);
    print_kw("union", u.union_token, out);
    to_tokens(node.ident, out);
    to_tokens(node.generics, out);
    print_where();
    // A union holds its named fields directly, so they are wrapped in a temporary `Fields` to
    // reuse that overload.
    to_tokens(Fields{u.fields}, out);
  }
}

}  // namespace vl
