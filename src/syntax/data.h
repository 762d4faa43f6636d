// The derive input: struct, enum and union items with their fields.
#pragma once

#include <optional>
#include <vector>
#include "util/variant.h"

#include "syntax/generics.h"

namespace vl {

struct VisPublic {
  Span pub_token;
  VL_NODE(VisPublic, pub_token)
};

// `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`
struct VisRestricted {
  Span pub_token;
  GroupSpans paren;
  std::optional<Span> in_token;
  Path path;
  VL_NODE(VisRestricted, pub_token, paren, in_token, path)
};

struct VisInherited {
  VL_LEAF_NODE(VisInherited)
};

// The restricted form is rare and holds a path, so it is boxed.
struct Visibility {
  OneOf<VisInherited, VisPublic, Box<VisRestricted>> kind;
  VL_NODE(Visibility, kind)
};

// A named or positional field; `= value` is the default-value form.
struct Field {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Span> unsafe_token;
  std::optional<Ident> ident;
  std::optional<Span> colon_token;
  Type ty;
  std::optional<Span> eq_token;
  std::optional<Box<Expr>> default_;
  VL_SHARED_NODE(Field, attrs, vis, unsafe_token, ident, colon_token, ty, eq_token, default_)
};

struct FieldsNamed {
  GroupSpans brace;
  Punctuated<Field> named;
  VL_NODE(FieldsNamed, brace, named)
};

struct FieldsUnnamed {
  GroupSpans paren;
  Punctuated<Field> unnamed;
  VL_NODE(FieldsUnnamed, paren, unnamed)
};

struct FieldsUnit {
  VL_LEAF_NODE(FieldsUnit)
};

struct Fields {
  OneOf<FieldsNamed, FieldsUnnamed, FieldsUnit> kind;
  // The fields in declaration order, or empty for a unit body.
  auto list() const -> const std::vector<Field>&;
  VL_NODE(Fields, kind)
};

struct Discriminant {
  Span eq_token;
  Box<Expr> expr;
  VL_NODE(Discriminant, eq_token, expr)
};

struct Variant {
  std::vector<Attribute> attrs;
  Visibility vis;
  Ident ident;
  Fields fields;
  std::optional<Discriminant> discriminant;
  VL_SHARED_NODE(Variant, attrs, vis, ident, fields, discriminant)
};

struct DataStruct {
  Span struct_token;
  Fields fields;
  std::optional<Span> semi_token;
  VL_NODE(DataStruct, struct_token, fields, semi_token)
};

struct DataEnum {
  Span enum_token;
  GroupSpans brace;
  Punctuated<Variant> variants;
  VL_NODE(DataEnum, enum_token, brace, variants)
};

struct DataUnion {
  Span union_token;
  FieldsNamed fields;
  VL_NODE(DataUnion, union_token, fields)
};

struct Data {
  OneOf<DataStruct, DataEnum, DataUnion> kind;
  VL_NODE(Data, kind)
};

// A struct, enum or union item as a derive receives it.
struct DeriveInput {
  std::vector<Attribute> attrs;
  Visibility vis;
  Ident ident;
  Generics generics;
  Data data;
  VL_NODE(DeriveInput, attrs, vis, ident, generics, data)
};

auto parse_visibility(ParseStream& in) -> Parsed<Visibility>;
// The same into a visibility the caller placed.
auto parse_visibility_into(ParseStream& in, Visibility& vis) -> Status;
// The whole item: attributes, visibility, `struct`/`enum`/`union`, name,
// generics, body and where clause. Does not check for leftover tokens.
auto parse_derive_input(ParseStream& in) -> Parsed<DeriveInput>;

void to_tokens(const Visibility& node, TokenStream& out);
void to_tokens(const Field& node, TokenStream& out);
void to_tokens(const Fields& node, TokenStream& out);
void to_tokens(const Variant& node, TokenStream& out);
void to_tokens(const DeriveInput& node, TokenStream& out);

}  // namespace vl
