/*
 * Checks the parsers for struct, enum and union items, generics, where clauses and outer
 * attributes. Each table pairs source text with the one string expected from it: a nested dump of
 * the syntax tree, or a line starting with `error:` that holds the message and its positions.
 * Small adapters turn the single parsers into such strings, so accepted and rejected input go
 * through the same kind of loop. Both forms are compared exactly, so a change to the dump format
 * or to an error message shows up across many rows.
 */
#include "syntax_support.h"

namespace vl::test {
namespace {

// Needs no adapter code because `parse_generics` also accepts empty input: no text at all gives
// `(Generics)`.
auto generics_of(std::string_view text) -> std::string {
  return parse_dump(text, [](ParseStream& in) { return parse_generics(in); });
}

// The parser treats the clause as optional, so this adapter unwraps it before the dump. The
// lambda's return type is spelled out because its two returns, an error and a clause, must agree
// on one type.
auto where_of(std::string_view text) -> std::string {
  return parse_dump(text, [](ParseStream& in) -> Parsed<WhereClause> {
    // Passes a parse error straight on to the caller; otherwise `w` holds the clause, or is empty
    // when the text has none.
    VL_TRY(std::optional<WhereClause> w, parse_where_clause(in));
    // An absent clause is a success for the parser but leaves nothing to dump, so it is turned
    // into an error here. A bare `where` does not come this way: it yields an empty clause,
    // `(WhereClause)`.
    if (!w) {
      return in.error("expected `where`");
    }
    return std::move(*w);
  });
}

// Hangs the attributes on a `Field` to have a node that can be dumped. That is why the inputs end
// in a type such as `u8`, and why the expected dumps contain `(VisInherited)`, the visibility of a
// field left at its default.
auto attrs_of(std::string_view text) -> std::string {
  return parse_dump(text, [](ParseStream& in) -> Parsed<Field> {
    Field f;
    // Attributes stand in front of the type in the input, so they have to be read first. A fault
    // in them ends the parse before the type is looked at.
    VL_TRY(f.attrs, parse_outer_attributes(in));
    VL_TRY(f.ty, parse_type(in));
    return f;
  });
}

// Words such as `colon`, `semi` and `trailing` record punctuation that was present. A where clause
// is dumped inside `Generics` even where it follows the fields, as in `struct S(pub u8, T) where
// T: Copy;`. `pub (crate::A)` is plain `pub` and a parenthesized type, while `pub(crate) (B)` is a
// restricted visibility before such a type. `union union` is accepted because `union` can also be
// a name.
const Case kItems[] = {
    {"struct S;", "(DeriveInput (VisInherited) S (Generics) (DataStruct (FieldsUnit) semi))"},
    {"pub struct S { a: u8, pub(crate) b: &'a str, }",
     "(DeriveInput (VisPublic) S (Generics) (DataStruct (FieldsNamed (Field (VisInherited) a colon "
     "(TypePath (Path u8))) (Field (VisRestricted (Path crate)) b colon (TypeReference (Lifetime "
     "a) "
     "(TypePath (Path str)))) trailing)))"},
    {"struct S(pub u8, T) where T: Copy;",
     "(DeriveInput (VisInherited) S (Generics (WhereClause (PredicateType (TypePath (Path T)) "
     "(TraitBound (TraitBoundModifiers) (Path Copy))))) (DataStruct (FieldsUnnamed (Field "
     "(VisPublic) (TypePath (Path u8))) (Field (VisInherited) (TypePath (Path T)))) semi))"},
    {"struct S<T> where T: Copy { t: T }",
     "(DeriveInput (VisInherited) S (Generics lt (TypeParam T) gt (WhereClause (PredicateType "
     "(TypePath (Path T)) (TraitBound (TraitBoundModifiers) (Path Copy))))) (DataStruct "
     "(FieldsNamed (Field (VisInherited) t colon (TypePath (Path T))))))"},
    {"struct S where T: Copy;",
     "(DeriveInput (VisInherited) S (Generics (WhereClause (PredicateType (TypePath (Path T)) "
     "(TraitBound (TraitBoundModifiers) (Path Copy))))) (DataStruct (FieldsUnit) semi))"},
    {"#[derive(VorLin)] #[vorlin(may_borrow(A))] enum E<'a, A> { X, Y(u8), #[default] Z { a: &'a A "
     "} = 3, }",
     "(DeriveInput (Attribute (Path derive) (Delimited paren \"VorLin\")) (Attribute (Path "
     "vorlin) (Delimited paren \"may_borrow ( A )\")) (VisInherited) E (Generics lt "
     "(LifetimeParam (Lifetime a)) (TypeParam A) gt) (DataEnum (Variant (VisInherited) X "
     "(FieldsUnit)) (Variant (VisInherited) Y (FieldsUnnamed (Field (VisInherited) (TypePath "
     "(Path u8))))) (Variant (Attribute (Path default)) (VisInherited) Z (FieldsNamed (Field "
     "(VisInherited) a colon (TypeReference (Lifetime a) (TypePath (Path A))))) (Discriminant "
     "(ExprLit (Lit 3)))) trailing))"},
    {"enum E {}", "(DeriveInput (VisInherited) E (Generics) (DataEnum))"},
    {"enum E where Self: Sized { A = 1 << 2, B }",
     "(DeriveInput (VisInherited) E (Generics (WhereClause (PredicateType (TypePath (Path "
     "Self)) (TraitBound (TraitBoundModifiers) (Path Sized))))) (DataEnum (Variant "
     "(VisInherited) A (FieldsUnit) (Discriminant (ExprBinary (ExprLit (Lit 1)) (BinOp) "
     "(ExprLit (Lit 2))))) (Variant "
     "(VisInherited) B (FieldsUnit))))"},
    {"union U<T: Copy> { a: T, b: u32 }",
     "(DeriveInput (VisInherited) U (Generics lt (TypeParam T colon (TraitBound "
     "(TraitBoundModifiers) (Path Copy))) gt) (DataUnion (FieldsNamed (Field (VisInherited) a "
     "colon (TypePath (Path T))) (Field (VisInherited) b colon (TypePath (Path u32))))))"},
    {"union union { a: u8 }",
     "(DeriveInput (VisInherited) union (Generics) (DataUnion (FieldsNamed (Field "
     "(VisInherited) a colon (TypePath (Path u8))))))"},
    {"/// Doc.\npub(in crate::a) struct S { x: u8 = 3, pub unsafe y: u8, _: u8 }",
     "(DeriveInput (Attribute (Path doc) (NameValue \"\" Doc.\"\")) (VisRestricted in (Path "
     "crate a)) S (Generics) (DataStruct (FieldsNamed (Field (VisInherited) x colon (TypePath "
     "(Path u8)) eq (ExprLit (Lit 3))) (Field (VisPublic) unsafe y colon (TypePath (Path "
     "u8))) (Field (VisInherited) _ colon (TypePath (Path u8))))))"},
    {"struct S(pub (crate::A), pub(crate) (B), pub (self) C, pub(super) D);",
     "(DeriveInput (VisInherited) S (Generics) (DataStruct (FieldsUnnamed (Field (VisPublic) "
     "(TypeParen (TypePath (Path crate A)))) (Field (VisRestricted (Path crate)) (TypeParen "
     "(TypePath (Path B)))) (Field (VisRestricted (Path self)) (TypePath (Path C))) (Field "
     "(VisRestricted (Path super)) (TypePath (Path D)))) semi))"},
    {"struct S(pub (crate::A, crate::B));",
     "(DeriveInput (VisInherited) S (Generics) (DataStruct (FieldsUnnamed (Field (VisPublic) "
     "(TypeTuple (TypePath (Path crate A)) (TypePath (Path crate B))))) semi))"},
    {"struct S { _: struct { a: u8 } }",
     "(DeriveInput (VisInherited) S (Generics) (DataStruct (FieldsNamed (Field (VisInherited) _ "
     "colon (TypeVerbatim \"struct { a : u8 }\")))))"},
};

// Covers accepted items only. A failing row prints its source text and does not keep the later
// rows from running.
TEST(SyntaxItem, Table) {
  for (const Case& c : kItems) {
    EXPECT_EQ(item_of(c.text), c.expected) << c.text;
  }
}

// Items the compiler accepts, in forms the tables above do not show: each
// parses whole and prints back to its own tokens.
const std::string_view kAccepted[] = {
    "struct A<T>(T) where T: Copy,;",
    "struct B<const N: usize> where [(); N * 2]:, { a: [u8; N] }",
    "struct C<'a, #[may_dangle] T: ?Sized + 'a> where for<'x> <T as Tr<'x>>::A: Copy { t: &'a T }",
    "pub(self) struct D { pub r#type: u8, pub(in crate::x) b: fn(&'static str) -> Option<&'static "
    "str> }",
    "struct E { f: Box<dyn Fn(&mut Formatter<'_>) -> fmt::Result + Send + Sync + 'a>, g: <<T as "
    "Tr>::A as Tr2>::B }",
    "struct F(extern \"C\" fn(...), unsafe extern \"C-unwind\" fn(i32, ...) -> i32, &'a mut dyn "
    "FnMut(&mut [u8]) -> io::Result<usize>);",
    "enum G<T = u8, const M: u8 = { 1 + 2 }> { #[cfg(x)] A = 1, B { x: T } = { 2 }, pub C(T,), }",
    "struct H<T: for<'a> Tr<'a> + ~const Drop> { a: PhantomData<fn() -> T>, b: PhantomData<*const "
    "()>, c: [&'static str; 2] }",
    "struct I { a: Option<impl Fn()>, b: &'a (dyn Tr + 'a), c: *const dyn Tr, d: Vec<<T as "
    "IntoIterator>::Item> }",
    "struct J<T: Tr<Item: Copy, Assoc<'a> = u8, N = 3>>(T);",
    "union K<T: Copy> where T: 'static { a: core::mem::ManuallyDrop<T>, b: () }",
    "struct L { a: dyn::x::Y, b: Box<Trait + Send>, c: Box<Fn(u8) -> u8 + 'static>, d: Vec<dyn> }",
};

// Asks only that each text is accepted as an item, without spelling out the trees. The full dumps
// of such long inputs would be hard to read and to keep up to date.
TEST(SyntaxItem, AcceptedCorners) {
  for (std::string_view text : kAccepted) {
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // string begins with `(DeriveInput`. A rejected text gives `error: ...` instead, which is
    // printed along with the source.
    EXPECT_EQ(item_of(text).rfind("(DeriveInput", 0), 0u) << text << "\n" << item_of(text);
  }
}

// The positions are line and column, both counted from 1, with the end column excluded: in `struct
// S; x` the stray `x` is at `1:11..1:12`. Input that ends inside a group is reported at the
// closing delimiter, so `struct S { a: }` points at the brace in column 15, while input that ends
// outside any group gets `call_site`. The order of the listed alternatives is part of the expected
// text. `union { a: u8 }` fails at `union` itself because no name follows it.
const Case kItemFaults[] = {
    {"fn f() {}", "error: expected one of: `struct`, `enum`, `union` 1:1..1:3 1:1..1:3"},
    {"",
     "error: unexpected end of input, expected one of: `struct`, `enum`, `union` call_site "
     "call_site"},
    {"#[a] pub",
     "error: unexpected end of input, expected one of: `struct`, `enum`, `union` call_site "
     "call_site"},
    {"(struct S;)", "error: expected one of: `struct`, `enum`, `union` 1:1..1:2 1:1..1:2"},
    {"union { a: u8 }", "error: expected one of: `struct`, `enum`, `union` 1:1..1:6 1:1..1:6"},
    {"struct S; x", "error: unexpected token 1:11..1:12 1:11..1:12"},
    {"struct", "error: unexpected end of input, expected identifier call_site call_site"},
    {"struct fn;", "error: expected identifier 1:8..1:10 1:8..1:10"},
    {"struct S",
     "error: unexpected end of input, expected one of: `where`, parentheses, curly braces, `;` "
     "call_site call_site"},
    {"struct S(u8)", "error: unexpected end of input, expected `where` or `;` call_site call_site"},
    {"struct S(u8) {}", "error: expected `where` or `;` 1:14..1:15 1:14..1:15"},
    {"struct S where T: Copy [u8];", "error: expected curly braces or `;` 1:24..1:25 1:24..1:25"},
    {"struct S { a u8 }", "error: expected `:` 1:14..1:16 1:14..1:16"},
    {"struct S { a: u8 b: u8 }", "error: expected `,` 1:18..1:19 1:18..1:19"},
    {"struct S { a: }",
     "error: unexpected end of input, expected one of: `for`, parentheses, `fn`, `unsafe`, "
     "`extern`, identifier, `::`, `<`, `dyn`, square brackets, `*`, `&`, `!`, `impl`, "
     "`_`, lifetime 1:15..1:16 1:15..1:16"},
    {"struct S<1>;", "error: expected one of: lifetime, identifier, `const` 1:10..1:11 1:10..1:11"},
    {"struct S<T;", "error: expected `,` 1:11..1:12 1:11..1:12"},
    // A parameter's kind is told past its attributes; their faults come first.
    {"struct S<#[a] 1>;",
     "error: expected one of: lifetime, identifier, `const` 1:15..1:16 1:15..1:16"},
    {"struct S<#[a]",
     "error: unexpected end of input, expected one of: lifetime, identifier, `const` call_site "
     "call_site"},
    {"struct S<#[a b] T>;", "error: unexpected token 1:14..1:15 1:14..1:15"},
    {"struct S<#[a b] 1>;", "error: unexpected token 1:14..1:15 1:14..1:15"},
    {"struct S<#a T>;", "error: expected square brackets 1:11..1:12 1:11..1:12"},
    {"struct S<#[a] #[b c] 'x>;", "error: unexpected token 1:19..1:20 1:19..1:20"},
    {"enum E { A B }", "error: expected `,` 1:12..1:13 1:12..1:13"},
    {"enum E;", "error: expected curly braces 1:7..1:8 1:7..1:8"},
    {"union U(u8);", "error: expected curly braces 1:8..1:9 1:8..1:9"},
    {"#[a b] struct S;", "error: unexpected token 1:5..1:6 1:5..1:6"},
    {"#a struct S;", "error: expected square brackets 1:2..1:3 1:2..1:3"},
    {"pub(in) struct S;", "error: unexpected end of input, expected identifier 1:7..1:8 1:7..1:8"},
};

// `item_of` returns errors in the same string as dumps, so this loop also catches a faulty text
// that is wrongly accepted: its dump would not equal the expected message.
TEST(SyntaxItem, Faults) {
  for (const Case& c : kItemFaults) {
    EXPECT_EQ(item_of(c.text), c.expected) << c.text;
  }
}

// `lt` and `gt` tell written brackets from missing ones: an empty text gives `(Generics)`, `<>`
// gives `(Generics lt gt)`. A colon with no bounds after it is kept, so `U:` becomes `(TypeParam U
// colon)`. The row that ends in `#[a] 'a` shows that a lifetime may follow const parameters here;
// the parser does not enforce an order between the kinds.
const Case kGenerics[] = {
    {"", "(Generics)"},
    {"<>", "(Generics lt gt)"},
    {"<'a: 'b + 'c, 'b,>",
     "(Generics lt (LifetimeParam (Lifetime a) colon (Lifetime b) (Lifetime c)) (LifetimeParam "
     "(Lifetime b)) trailing gt)"},
    {"<#[vorlin(may_borrow)] T: ?Sized + Clone + 'a = Vec<u8>>",
     "(Generics lt (TypeParam (Attribute (Path vorlin) (Delimited paren \"may_borrow\")) T colon "
     "(TraitBound (TraitBoundModifiers question) (Path Sized)) (TraitBound (TraitBoundModifiers) "
     "(Path "
     "Clone)) (Lifetime a) eq (TypePath (Path (PathSegment Vec (AngleBracketedGenericArguments "
     "(TypePath (Path u8))))))) gt)"},
    {"<const N: usize = 3, const M: u8 = { 1 + 2 }, #[a] 'a>",
     "(Generics lt (ConstParam N (TypePath (Path usize)) eq (ExprLit (Lit 3))) (ConstParam M "
     "(TypePath (Path u8)) eq (ExprBlock (Block (StmtExpr (ExprBinary (ExprLit (Lit 1)) (BinOp) "
     "(ExprLit (Lit 2))))))) (LifetimeParam (Attribute (Path a)) "
     "(Lifetime a)) gt)"},
    {"<T: for<'a> Fn(&'a u8) -> &'a u8>",
     "(Generics lt (TypeParam T colon (TraitBound (BoundLifetimes (LifetimeParam (Lifetime a))) "
     "(TraitBoundModifiers) (Path (PathSegment Fn (ParenthesizedGenericArguments (TypeReference "
     "(Lifetime a) (TypePath (Path u8))) (ReturnType arrow (TypeReference (Lifetime a) "
     "(TypePath (Path u8))))))))) gt)"},
    {"<T: (Tr) + ~const Drop, U:>",
     "(Generics lt (TypeParam T colon (TraitBound paren (TraitBoundModifiers) (Path Tr)) "
     "(TraitBound "
     "(TraitBoundModifiers tilde const) (Path Drop))) (TypeParam U colon) gt)"},
    {"<T: Tr<Item: Tr2<U>>>",
     "(Generics lt (TypeParam T colon (TraitBound (TraitBoundModifiers) (Path (PathSegment Tr "
     "(AngleBracketedGenericArguments (Constraint Item (TraitBound (TraitBoundModifiers) (Path "
     "(PathSegment Tr2 (AngleBracketedGenericArguments (TypePath (Path U)))))))))))) gt)"},
};

// The dump covers the parameter list alone. Where clauses, which an item stores in the same
// `Generics` node, have a table of their own below.
TEST(SyntaxGenerics, Table) {
  for (const Case& c : kGenerics) {
    EXPECT_EQ(generics_of(c.text), c.expected) << c.text;
  }
}

// A subject that is a lifetime gives `PredicateLifetime`, any other gives `PredicateType`, with a
// `for<'x>` binder stored in front of its type. For `<T as Tr>::A` the path is dumped as `Tr A`,
// and `position=1` says that its first segment belongs to the trait. In `where T Copy` the error
// covers `Copy`, columns 9 to 12, where the colon should have been.
const Case kWhere[] = {
    {"where", "(WhereClause)"},
    {"where T: Copy,",
     "(WhereClause (PredicateType (TypePath (Path T)) (TraitBound (TraitBoundModifiers) "
     "(Path Copy))) trailing)"},
    {"where 'a: 'b + 'c, for<'x> &'x T: Tr<'x>, <T as Tr>::A: 'a",
     "(WhereClause (PredicateLifetime (Lifetime a) (Lifetime b) (Lifetime c)) (PredicateType "
     "(BoundLifetimes (LifetimeParam (Lifetime x))) (TypeReference (Lifetime x) (TypePath (Path "
     "T))) "
     "(TraitBound (TraitBoundModifiers) (Path (PathSegment Tr (AngleBracketedGenericArguments "
     "(Lifetime x)))))) (PredicateType (TypePath (QSelf (TypePath (Path T)) position=1 as) (Path "
     "Tr "
     "A)) (Lifetime a)))"},
    {"where T: 'static + ?Sized, [T; 2]: Copy",
     "(WhereClause (PredicateType (TypePath (Path T)) (Lifetime static) (TraitBound "
     "(TraitBoundModifiers question) (Path Sized))) (PredicateType (TypeArray (TypePath (Path T)) "
     "(ExprLit (Lit 2))) (TraitBound (TraitBoundModifiers) (Path Copy))))"},
    {"where T Copy", "error: expected `:` 1:9..1:13 1:9..1:13"},
};

// Rows here start with `where`, so each one reaches the predicates or the empty clause instead of
// the adapter's own error.
TEST(SyntaxWhere, Table) {
  for (const Case& c : kWhere) {
    EXPECT_EQ(where_of(c.text), c.expected) << c.text;
  }
}

// An attribute is a path alone, a path with a delimited group, or a path with `=` and a value.
// Group contents and values are dumped as token text, so `1 + 2` appears as written and not as an
// expression tree. An `unsafe(...)` wrapper adds `unsafe unsafe_paren` and the inner attribute is
// dumped as usual. `#[a =]` shows that a value is still required: the error is at the closing
// bracket, column 6.
const Case kAttributes[] = {
    {"#[inline] u8", "(Field (Attribute (Path inline)) (VisInherited) (TypePath (Path u8)))"},
    {"#[a::b = 1 + 2] u8",
     "(Field (Attribute (Path a b) (NameValue \"1 + 2\")) (VisInherited) (TypePath (Path u8)))"},
    {"#[a[x]] #[b{y}] #[c(z)] u8",
     "(Field (Attribute (Path a) (Delimited bracket \"x\")) (Attribute (Path b) (Delimited brace "
     "\"y\")) (Attribute (Path c) (Delimited paren \"z\")) (VisInherited) (TypePath (Path u8)))"},
    {"#[unsafe(no_mangle)] #[unsafe(export_name = \"x\")] u8",
     "(Field (Attribute unsafe unsafe_paren (Path no_mangle)) (Attribute unsafe unsafe_paren "
     "(Path export_name) (NameValue \"\"x\"\")) (VisInherited) (TypePath (Path u8)))"},
    {"#[::r#type::self] #[crate::x] u8",
     "(Field (Attribute (Path leading_colon r#type self)) (Attribute (Path crate x)) "
     "(VisInherited) "
     "(TypePath (Path u8)))"},
    {"#[a =] u8", "error: unexpected end of input, expected an expression 1:6..1:7 1:6..1:7"},
    {"#[a::] u8",
     "error: unexpected end of input, expected path segment after `::` 1:6..1:7 1:6..1:7"},
    {"#[] u8", "error: unexpected end of input, expected identifier 1:3..1:4 1:3..1:4"},
    {"#[unsafe(a) b] u8", "error: unexpected token 1:13..1:14 1:13..1:14"},
};

// Expected strings describe the whole carrying field, so an attribute parser that consumed too
// much or too little would also upset the type at the end of the row.
TEST(SyntaxAttribute, Table) {
  for (const Case& c : kAttributes) {
    EXPECT_EQ(attrs_of(c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace vl::test
