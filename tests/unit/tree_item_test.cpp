// The flat tree's derive input, generics, where clauses, attributes and
// visibility: each case's dump or fault, and what parses prints back to its
// input.
#include "quote/token_builder.h"
#include "tree/views.h"
#include "tree_support.h"

namespace vl::test {
namespace {

// Feeds short Rust snippets to the tree parser's grammars and compares the text that comes back,
// either a dump of the flat tree or an error with its position, against tables. The small grammar
// functions give the parser entry points one shared signature, and the matching tree functions
// bind them to tree_dump, so check_table can run a table from a pointer and a size. Dumps and
// faults come back as plain strings, so both can sit in one table. The later tests build trees
// directly to check typed views, and token streams by hand for invisible groups, which source text
// cannot express.
auto generics_grammar(Parser& p) -> Status { return parse_generics(p); }
auto where_grammar(Parser& p) -> Status { return parse_where_clause(p); }

// Outer attributes, then a type.
auto attrs_grammar(Parser& p) -> Status {
  // A failed attribute returns here, before the type is tried, so the attribute's own error is
  // what the table sees. On success the attributes and the type are siblings at the root:
  // `#[inline] u8` dumps an Attribute followed by a TypePath. The type also shows that attribute
  // reading stops at the right token.
  VL_TRY_STATUS(parse_outer_attributes(p));
  return parse_type(p);
}

// Leaves whatever follows the visibility unread. tree_dump then reports the leftover as an
// unexpected token, which is how `pub(a)` turns into a fault at its parenthesis.
auto vis_grammar(Parser& p) -> Status { return parse_visibility(p); }

// The bounds inside a node of their own, which covers a trailing `+`.
auto bounds_grammar(Parser& p) -> Status {
  // parse_bounds adds its bounds as siblings without a parent. Opening a node first gives them
  // one, so an empty bound list still dumps as `(TypeTraitObject)` rather than as nothing.
  NodeId n = p.open(NodeKind::TypeTraitObject);
  VL_TRY_STATUS(parse_bounds(p));
  // Must follow parse_bounds, because the node ends at the parser's position when it is closed.
  // For `Tr +` the TraitBound covers `Tr` alone, and this outer node takes in the `+`, which would
  // otherwise be missing when the tree is printed.
  p.close(n);
  return ok_status();
}

// This wrapper and the ones below fix the grammar and leave the text as the sole argument, which
// is the shape check_table takes.
auto bounds_tree(std::string_view text) -> std::string { return tree_dump(text, bounds_grammar); }
auto generics_tree(std::string_view text) -> std::string {
  return tree_dump(text, generics_grammar);
}
auto where_tree(std::string_view text) -> std::string { return tree_dump(text, where_grammar); }
auto attrs_tree(std::string_view text) -> std::string { return tree_dump(text, attrs_grammar); }
auto vis_tree(std::string_view text) -> std::string { return tree_dump(text, vis_grammar); }

// Flags stand in square brackets and a node's value follows `=`. Visibility is 1 for `pub`, 2 for
// a lone `crate`, `self` or `super` in parentheses, and 3 for `in` with a path. A node without
// children prints the tokens it covers, so `enum E {}` gives `(DataEnum { })`, while
// `(Visibility)` covers none. Children keep source order: the where clause of a tuple struct
// follows its fields, that of a braced struct precedes them. `pub (crate::A)` is plain `pub`
// before a parenthesised type, but `pub(crate) (B)` is restricted.
const TreeCase kItems[] = {
    {"struct S;",
     "(DeriveInput (Visibility) (Ident S) (Generics) (DataStruct[semi] (FieldsUnit)))"},
    {"pub struct S { a: u8, pub(crate) b: &'a str, }",
     "(DeriveInput (Visibility=1 pub) (Ident S) (Generics) (DataStruct (FieldsNamed[trailing] "
     "(Field[named] (Visibility) (Ident a) (TypePath (Path (PathSegment (Ident u8))))) "
     "(Field[named] (Visibility=2 (Path (PathSegment (Ident crate)))) (Ident b) (TypeReference "
     "(Lifetime 'a) (TypePath (Path (PathSegment (Ident str)))))))))"},
    {"struct S(pub u8, T) where T: Copy;",
     "(DeriveInput (Visibility) (Ident S) (Generics) (DataStruct[semi] (FieldsUnnamed (Field "
     "(Visibility=1 pub) (TypePath (Path (PathSegment (Ident u8))))) (Field (Visibility) (TypePath "
     "(Path (PathSegment (Ident T)))))) (WhereClause (PredicateType (TypePath (Path (PathSegment "
     "(Ident T)))) (TraitBound (Path (PathSegment (Ident Copy))))))))"},
    {"struct S<T> where T: Copy { t: T }",
     "(DeriveInput (Visibility) (Ident S) (Generics (TypeParam (Ident T))) (DataStruct "
     "(WhereClause (PredicateType (TypePath (Path (PathSegment (Ident T)))) (TraitBound (Path "
     "(PathSegment (Ident Copy)))))) (FieldsNamed (Field[named] (Visibility) (Ident t) (TypePath "
     "(Path (PathSegment (Ident T))))))))"},
    {"struct S where T: Copy;",
     "(DeriveInput (Visibility) (Ident S) (Generics) (DataStruct[semi] (WhereClause (PredicateType "
     "(TypePath (Path (PathSegment (Ident T)))) (TraitBound (Path (PathSegment (Ident Copy)))))) "
     "(FieldsUnit)))"},
    {"#[derive(VorLin)] #[vorlin(may_borrow(A))] enum E<'a, A> { X, Y(u8), #[default] Z { a: &'a A "
     "} = 3, }",
     "(DeriveInput (Attribute (Path (PathSegment (Ident derive))) (AttrArgs=1 (Tokens ( VorLin "
     ")))) (Attribute (Path (PathSegment (Ident vorlin))) (AttrArgs=1 (Tokens ( may_borrow ( A ) "
     ")))) (Visibility) (Ident E) (Generics (LifetimeParam (Lifetime 'a)) (TypeParam (Ident A))) "
     "(DataEnum[trailing] (Variant (Visibility) (Ident X) (FieldsUnit)) (Variant (Visibility) "
     "(Ident Y) (FieldsUnnamed (Field (Visibility) (TypePath (Path (PathSegment (Ident u8))))))) "
     "(Variant[default] (Attribute (Path (PathSegment (Ident default)))) (Visibility) (Ident Z) "
     "(FieldsNamed (Field[named] (Visibility) (Ident a) (TypeReference (Lifetime 'a) (TypePath "
     "(Path (PathSegment (Ident A))))))) (ExprLit (Lit 3)))))"},
    {"enum E {}", "(DeriveInput (Visibility) (Ident E) (Generics) (DataEnum { }))"},
    {"enum E where Self: Sized { A = 1 << 2, B }",
     "(DeriveInput (Visibility) (Ident E) (Generics) (DataEnum (WhereClause (PredicateType "
     "(TypePath (Path (PathSegment (Ident Self)))) (TraitBound (Path (PathSegment (Ident "
     "Sized)))))) (Variant[default] (Visibility) (Ident A) (FieldsUnit) (ExprBinary (ExprLit (Lit "
     "1)) (ExprLit (Lit 2)))) (Variant (Visibility) (Ident B) (FieldsUnit))))"},
    {"union U<T: Copy> { a: T, b: u32 }",
     "(DeriveInput (Visibility) (Ident U) (Generics (TypeParam[colon] (Ident T) (TraitBound (Path "
     "(PathSegment (Ident Copy)))))) (DataUnion (FieldsNamed (Field[named] (Visibility) (Ident a) "
     "(TypePath (Path (PathSegment (Ident T))))) (Field[named] (Visibility) (Ident b) (TypePath "
     "(Path (PathSegment (Ident u32))))))))"},
    {"union union { a: u8 }",
     "(DeriveInput (Visibility) (Ident union) (Generics) (DataUnion (FieldsNamed (Field[named] "
     "(Visibility) (Ident a) (TypePath (Path (PathSegment (Ident u8))))))))"},
    {"/// Doc.\npub(in crate::a) struct S { x: u8 = 3, pub unsafe y: u8, _: u8 }",
     "(DeriveInput (Attribute (Path (PathSegment (Ident doc))) (AttrArgs=2 (Tokens \" Doc.\"))) "
     "(Visibility=3 (Path (PathSegment (Ident crate)) (PathSegment (Ident a)))) (Ident S) "
     "(Generics) (DataStruct (FieldsNamed (Field[named,default] (Visibility) (Ident x) (TypePath "
     "(Path (PathSegment (Ident u8)))) (ExprLit (Lit 3))) (Field[unsafe,named] (Visibility=1 pub) "
     "(Ident y) (TypePath (Path (PathSegment (Ident u8))))) (Field[named] (Visibility) (Ident _) "
     "(TypePath (Path (PathSegment (Ident u8))))))))"},
    {"struct S(pub (crate::A), pub(crate) (B), pub (self) C, pub(super) D);",
     "(DeriveInput (Visibility) (Ident S) (Generics) (DataStruct[semi] (FieldsUnnamed (Field "
     "(Visibility=1 pub) (TypeParen (TypePath (Path (PathSegment (Ident crate)) (PathSegment "
     "(Ident A)))))) (Field (Visibility=2 (Path (PathSegment (Ident crate)))) (TypeParen (TypePath "
     "(Path (PathSegment (Ident B)))))) (Field (Visibility=2 (Path (PathSegment (Ident self)))) "
     "(TypePath (Path (PathSegment (Ident C))))) (Field (Visibility=2 (Path (PathSegment (Ident "
     "super)))) (TypePath (Path (PathSegment (Ident D))))))))"},
    {"struct S(pub (crate::A, crate::B));",
     "(DeriveInput (Visibility) (Ident S) (Generics) (DataStruct[semi] (FieldsUnnamed (Field "
     "(Visibility=1 pub) (TypeTuple (TypePath (Path (PathSegment (Ident crate)) (PathSegment "
     "(Ident A)))) (TypePath (Path (PathSegment (Ident crate)) (PathSegment (Ident B)))))))))"},
    {"struct S { _: struct { a: u8 } }",
     "(DeriveInput (Visibility) (Ident S) (Generics) (DataStruct (FieldsNamed (Field[named] "
     "(Visibility) (Ident _) (TypeVerbatim (Tokens struct { a : u8 }))))))"},
    {"struct S<T>(T) where T: Copy;",
     "(DeriveInput (Visibility) (Ident S) (Generics (TypeParam (Ident T))) (DataStruct[semi] "
     "(FieldsUnnamed (Field (Visibility) (TypePath (Path (PathSegment (Ident T)))))) (WhereClause "
     "(PredicateType (TypePath (Path (PathSegment (Ident T)))) (TraitBound (Path (PathSegment "
     "(Ident Copy))))))))"},
    {"struct S<T,>(T,);",
     "(DeriveInput (Visibility) (Ident S) (Generics[trailing] (TypeParam (Ident T))) "
     "(DataStruct[semi] (FieldsUnnamed[trailing] (Field (Visibility) (TypePath (Path (PathSegment "
     "(Ident T))))))))"},
    {"enum E<T> where T: Tr, { A(T), }",
     "(DeriveInput (Visibility) (Ident E) (Generics (TypeParam (Ident T))) (DataEnum[trailing] "
     "(WhereClause[trailing] (PredicateType (TypePath (Path (PathSegment (Ident T)))) (TraitBound "
     "(Path (PathSegment (Ident Tr)))))) (Variant (Visibility) (Ident A) (FieldsUnnamed (Field "
     "(Visibility) (TypePath (Path (PathSegment (Ident T)))))))))"},
    {"union U where T: Copy, { a: u8, }",
     "(DeriveInput (Visibility) (Ident U) (Generics) (DataUnion (WhereClause[trailing] "
     "(PredicateType (TypePath (Path (PathSegment (Ident T)))) (TraitBound (Path (PathSegment "
     "(Ident Copy)))))) (FieldsNamed[trailing] (Field[named] (Visibility) (Ident a) (TypePath "
     "(Path (PathSegment (Ident u8))))))))"},
    {"pub(crate) enum E { pub A }",
     "(DeriveInput (Visibility=2 (Path (PathSegment (Ident crate)))) (Ident E) (Generics) "
     "(DataEnum (Variant (Visibility=1 pub) (Ident A) (FieldsUnit))))"},
    {"struct S { pub unsafe a: u8 }",
     "(DeriveInput (Visibility) (Ident S) (Generics) (DataStruct (FieldsNamed (Field[unsafe,named] "
     "(Visibility=1 pub) (Ident a) (TypePath (Path (PathSegment (Ident u8))))))))"},
    {"struct S { a: u8 = { 1 }, b: Vec<u8> = Vec::new() }",
     "(DeriveInput (Visibility) (Ident S) (Generics) (DataStruct (FieldsNamed "
     "(Field[named,default] (Visibility) (Ident a) (TypePath (Path (PathSegment (Ident u8)))) "
     "(ExprBlock (Block (StmtExpr (ExprLit (Lit 1)))))) (Field[named,default] (Visibility) (Ident "
     "b) (TypePath (Path (PathSegment (Ident Vec) (AngleArgs (TypePath (Path (PathSegment (Ident "
     "u8)))))))) (ExprCall (ExprPath (Path (PathSegment (Ident Vec)) (PathSegment (Ident "
     "new)))))))))"},
    {"enum E { A { x: u8, }, B(u8,), C = -1 }",
     "(DeriveInput (Visibility) (Ident E) (Generics) (DataEnum (Variant (Visibility) (Ident A) "
     "(FieldsNamed[trailing] (Field[named] (Visibility) (Ident x) (TypePath (Path (PathSegment "
     "(Ident u8))))))) (Variant (Visibility) (Ident B) (FieldsUnnamed[trailing] (Field "
     "(Visibility) (TypePath (Path (PathSegment (Ident u8))))))) (Variant[default] (Visibility) "
     "(Ident C) (FieldsUnit) (ExprUnary (ExprLit (Lit 1))))))"},
    {"struct S { _: union { a: u8 }, }",
     "(DeriveInput (Visibility) (Ident S) (Generics) (DataStruct (FieldsNamed[trailing] "
     "(Field[named] (Visibility) (Ident _) (TypeVerbatim (Tokens union { a : u8 }))))))"},
    {"struct S(pub(in a::b) u8, pub (u8));",
     "(DeriveInput (Visibility) (Ident S) (Generics) (DataStruct[semi] (FieldsUnnamed (Field "
     "(Visibility=3 (Path (PathSegment (Ident a)) (PathSegment (Ident b)))) (TypePath (Path "
     "(PathSegment (Ident u8))))) (Field (Visibility=1 pub) (TypeParen (TypePath (Path "
     "(PathSegment (Ident u8)))))))))"},
    {"#[a] #[b = c] #[d(e, f = g)] pub struct S;",
     "(DeriveInput (Attribute (Path (PathSegment (Ident a)))) (Attribute (Path (PathSegment (Ident "
     "b))) (AttrArgs=2 (Tokens c))) (Attribute (Path (PathSegment (Ident d))) (AttrArgs=1 (Tokens "
     "( e , f = g )))) (Visibility=1 pub) (Ident S) (Generics) (DataStruct[semi] (FieldsUnit)))"},
    {"struct S<'a: 'b, 'b, T: 'a + ?Sized, const N: usize>;",
     "(DeriveInput (Visibility) (Ident S) (Generics (LifetimeParam[colon] (Lifetime 'a) (Lifetime "
     "'b)) (LifetimeParam (Lifetime 'b)) (TypeParam[colon] (Ident T) (Lifetime 'a) "
     "(TraitBound[maybe] (Path (PathSegment (Ident Sized))))) (ConstParam (Ident N) (TypePath "
     "(Path (PathSegment (Ident usize)))))) (DataStruct[semi] (FieldsUnit)))"},
    {"struct S<T = <U as Tr>::A>;",
     "(DeriveInput (Visibility) (Ident S) (Generics (TypeParam[default] (Ident T) (TypePath "
     "(QSelf[as]=1 (TypePath (Path (PathSegment (Ident U))))) (Path (PathSegment (Ident Tr)) "
     "(PathSegment (Ident A)))))) (DataStruct[semi] (FieldsUnit)))"},
    {"struct S<_>;",
     "(DeriveInput (Visibility) (Ident S) (Generics (TypeParam (Ident _))) (DataStruct[semi] "
     "(FieldsUnit)))"},
    {"struct S<T: = u8>;",
     "(DeriveInput (Visibility) (Ident S) (Generics (TypeParam[colon,default] (Ident T) (TypePath "
     "(Path (PathSegment (Ident u8)))))) (DataStruct[semi] (FieldsUnit)))"},
    {"struct S where;",
     "(DeriveInput (Visibility) (Ident S) (Generics) (DataStruct[semi] (WhereClause where) "
     "(FieldsUnit)))"},
};

// These items need only parse and print back, so no dump is spelled out for them. They cover an
// empty bound after `[(); N * 2]:`, an attribute on a type parameter, `dyn` at the start of a
// path, and a bare `dyn` as a type argument. Adjacent string literals join, so dropping a comma
// between two entries would silently merge them into one input.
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

// Positions are line:column, counted from 1 with an exclusive end, so `fn` at the start is
// 1:1..1:3. Input that runs out at the top level is reported at call_site. Input that runs out
// inside a group is reported at the closing delimiter: `struct S { a: }` gives 1:15..1:16, the
// brace. Some errors land one token later than the slip, because parsing goes on while it can: in
// `where T: X, x;` the comma may be a trailing one, but `x` starts a new predicate, so the fault
// is the missing `:` at the semicolon.
const TreeCase kItemFaults[] = {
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
     "`extern`, identifier, `::`, `<`, `dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, "
     "lifetime 1:15..1:16 1:15..1:16"},
    {"struct S<1>;", "error: expected one of: lifetime, identifier, `const` 1:10..1:11 1:10..1:11"},
    {"struct S<T;", "error: expected `,` 1:11..1:12 1:11..1:12"},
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
    {"struct S<const N>;", "error: expected `:` 1:17..1:18 1:17..1:18"},
    {"struct S<const N: u8 = >;",
     "error: expected one of: literal, identifier, curly braces 1:24..1:25 1:24..1:25"},
    {"struct S where T;", "error: expected `:` 1:17..1:18 1:17..1:18"},
    {"struct S where 'a: 'b 'c;", "error: expected curly braces or `;` 1:23..1:25 1:23..1:25"},
    {"enum E { A(u8) = }",
     "error: unexpected end of input, expected expression 1:18..1:19 1:18..1:19"},
    {"struct S { a: u8 = }",
     "error: unexpected end of input, expected expression 1:20..1:21 1:20..1:21"},
    {"struct S { _: struct }",
     "error: unexpected end of input, expected curly braces 1:22..1:23 1:22..1:23"},
    {"struct S { _: union u8 }", "error: expected `,` 1:21..1:23 1:21..1:23"},
    {"union U;", "error: expected curly braces 1:8..1:9 1:8..1:9"},
    {"struct S<'a: T>;", "error: expected lifetime 1:14..1:15 1:14..1:15"},
    {"struct S(u8) where T: X, x;", "error: expected `:` 1:27..1:28 1:27..1:28"},
    {"struct S { unsafe: u8 }", "error: expected identifier 1:12..1:18 1:12..1:18"},
    {"#![inner] struct S;", "error: expected square brackets 1:2..1:3 1:2..1:3"},
};

// The dump keeps differences that carry no meaning but must print back. `<>` differs from an
// absent list, and `[colon]` records a colon even when no bound follows, as in `<'a:>`. On
// Generics `[trailing]` means a final comma, while on a parameter it means a final `+`. Parameters
// stay in the order written, so a lifetime may follow a const parameter here. In `<T: Tr<Item:
// Tr2<U>>>` three adjacent `>` close three separate lists.
const TreeCase kGenerics[] = {
    {"", "(Generics)"},
    {"<>", "(Generics <>)"},
    {"<'a: 'b + 'c, 'b,>",
     "(Generics[trailing] (LifetimeParam[colon] (Lifetime 'a) (Lifetime 'b) (Lifetime 'c)) "
     "(LifetimeParam (Lifetime 'b)))"},
    {"<#[vorlin(may_borrow)] T: ?Sized + Clone + 'a = Vec<u8>>",
     "(Generics (TypeParam[colon,default] (Attribute (Path (PathSegment (Ident vorlin))) "
     "(AttrArgs=1 (Tokens ( may_borrow )))) (Ident T) (TraitBound[maybe] (Path (PathSegment (Ident "
     "Sized)))) (TraitBound (Path (PathSegment (Ident Clone)))) (Lifetime 'a) (TypePath (Path "
     "(PathSegment (Ident Vec) (AngleArgs (TypePath (Path (PathSegment (Ident u8))))))))))"},
    {"<const N: usize = 3, const M: u8 = { 1 + 2 }, #[a] 'a>",
     "(Generics (ConstParam[default] (Ident N) (TypePath (Path (PathSegment (Ident usize)))) "
     "(ExprLit (Lit 3))) (ConstParam[default] (Ident M) (TypePath (Path (PathSegment (Ident u8)))) "
     "(ExprBlock (Block (StmtExpr (ExprBinary (ExprLit (Lit 1)) (ExprLit (Lit 2))))))) "
     "(LifetimeParam (Attribute (Path (PathSegment (Ident a)))) (Lifetime 'a)))"},
    {"<T: for<'a> Fn(&'a u8) -> &'a u8>",
     "(Generics (TypeParam[colon] (Ident T) (TraitBound (BoundLifetimes (LifetimeParam (Lifetime "
     "'a))) (Path (PathSegment (Ident Fn) (ParenArgs (TypeReference (Lifetime 'a) (TypePath (Path "
     "(PathSegment (Ident u8))))) (ReturnType (TypeReference (Lifetime 'a) (TypePath (Path "
     "(PathSegment (Ident u8))))))))))))"},
    {"<T: (Tr) + ~const Drop, U:>",
     "(Generics (TypeParam[colon] (Ident T) (TraitBound[paren] (Path (PathSegment (Ident Tr)))) "
     "(TraitBound[const,tilde] (Path (PathSegment (Ident Drop))))) (TypeParam[colon] (Ident U)))"},
    {"<T: Tr<Item: Tr2<U>>>",
     "(Generics (TypeParam[colon] (Ident T) (TraitBound (Path (PathSegment (Ident Tr) (AngleArgs "
     "(Constraint (Ident Item) (TraitBound (Path (PathSegment (Ident Tr2) (AngleArgs (TypePath "
     "(Path (PathSegment (Ident U)))))))))))))))"},
    {"<T: Tr +>",
     "(Generics (TypeParam[trailing,colon] (Ident T) (TraitBound (Path (PathSegment (Ident "
     "Tr))))))"},
    {"<'a:>", "(Generics (LifetimeParam[colon] (Lifetime 'a)))"},
    {"<'a: 'b +>", "(Generics (LifetimeParam[trailing,colon] (Lifetime 'a) (Lifetime 'b)))"},
    {"<T: use<'a> + Tr>",
     "(Generics (TypeParam[colon] (Ident T) (PreciseCapture (Lifetime 'a)) (TraitBound (Path "
     "(PathSegment (Ident Tr))))))"},
    {"<const N: bool = -true>",
     "(Generics (ConstParam[default] (Ident N) (TypePath (Path (PathSegment (Ident bool)))) "
     "(ExprUnary (ExprLit (Lit true)))))"},
    {"<T, U = u8,>",
     "(Generics[trailing] (TypeParam (Ident T)) (TypeParam[default] (Ident U) (TypePath (Path "
     "(PathSegment (Ident u8))))))"},
    {"<#[a] const N: u8>",
     "(Generics (ConstParam (Attribute (Path (PathSegment (Ident a)))) (Ident N) (TypePath (Path "
     "(PathSegment (Ident u8))))))"},
    {"<T: ?Sized + (?Sized)>",
     "(Generics (TypeParam[colon] (Ident T) (TraitBound[maybe] (Path (PathSegment (Ident Sized)))) "
     "(TraitBound[maybe,paren] (Path (PathSegment (Ident Sized))))))"},
    {"<T: 'a + 'b>", "(Generics (TypeParam[colon] (Ident T) (Lifetime 'a) (Lifetime 'b)))"},
};

// A predicate must have its colon, so `where T Copy` is a fault and no `[colon]` flag is needed,
// unlike for generic parameters. The bounds after the colon may be empty, and so may the whole
// clause, which then prints its lone `where`. The two trailing marks are independent: `where T: Tr
// +,` sets `[trailing]` on the predicate for the `+` and on the clause for the comma.
const TreeCase kWhere[] = {
    {"where", "(WhereClause where)"},
    {"where T: Copy,",
     "(WhereClause[trailing] (PredicateType (TypePath (Path (PathSegment (Ident T)))) (TraitBound "
     "(Path (PathSegment (Ident Copy))))))"},
    {"where 'a: 'b + 'c, for<'x> &'x T: Tr<'x>, <T as Tr>::A: 'a",
     "(WhereClause (PredicateLifetime (Lifetime 'a) (Lifetime 'b) (Lifetime 'c)) (PredicateType "
     "(BoundLifetimes (LifetimeParam (Lifetime 'x))) (TypeReference (Lifetime 'x) (TypePath (Path "
     "(PathSegment (Ident T))))) (TraitBound (Path (PathSegment (Ident Tr) (AngleArgs (Lifetime "
     "'x)))))) (PredicateType (TypePath (QSelf[as]=1 (TypePath (Path (PathSegment (Ident T))))) "
     "(Path (PathSegment (Ident Tr)) (PathSegment (Ident A)))) (Lifetime 'a)))"},
    {"where T: 'static + ?Sized, [T; 2]: Copy",
     "(WhereClause (PredicateType (TypePath (Path (PathSegment (Ident T)))) (Lifetime 'static) "
     "(TraitBound[maybe] (Path (PathSegment (Ident Sized))))) (PredicateType (TypeArray (TypePath "
     "(Path (PathSegment (Ident T)))) (ExprLit (Lit 2))) (TraitBound (Path (PathSegment (Ident "
     "Copy))))))"},
    {"where T Copy", "error: expected `:` 1:9..1:13 1:9..1:13"},
    {"where 'a:", "(WhereClause (PredicateLifetime (Lifetime 'a)))"},
    {"where 'a: 'b +", "(WhereClause (PredicateLifetime[trailing] (Lifetime 'a) (Lifetime 'b)))"},
    {"where T: Tr +,",
     "(WhereClause[trailing] (PredicateType[trailing] (TypePath (Path (PathSegment (Ident T)))) "
     "(TraitBound (Path (PathSegment (Ident Tr))))))"},
    {"where for<'a> T: Tr<'a>",
     "(WhereClause (PredicateType (BoundLifetimes (LifetimeParam (Lifetime 'a))) (TypePath (Path "
     "(PathSegment (Ident T)))) (TraitBound (Path (PathSegment (Ident Tr) (AngleArgs (Lifetime "
     "'a)))))))"},
    {"where T:, U:",
     "(WhereClause (PredicateType (TypePath (Path (PathSegment (Ident T))))) (PredicateType "
     "(TypePath (Path (PathSegment (Ident U))))))"},
    {"where <T as Tr>::A: Copy",
     "(WhereClause (PredicateType (TypePath (QSelf[as]=1 (TypePath (Path (PathSegment (Ident "
     "T))))) (Path (PathSegment (Ident Tr)) (PathSegment (Ident A)))) (TraitBound (Path "
     "(PathSegment (Ident Copy))))))"},
    {"where [T]: Sized",
     "(WhereClause (PredicateType (TypeSlice (TypePath (Path (PathSegment (Ident T))))) "
     "(TraitBound (Path (PathSegment (Ident Sized))))))"},
    {"where Self: 'static",
     "(WhereClause (PredicateType (TypePath (Path (PathSegment (Ident Self)))) (Lifetime "
     "'static)))"},
};

// An attribute that is just a path has no AttrArgs node. Value 1 means a delimited group, whose
// Tokens include the delimiters, and value 2 means the tokens after `=`. Those are kept raw, not
// parsed as an expression, so `1 + 2` and even `"a" "b"` are accepted, but an empty value is a
// fault. An `unsafe(...)` wrapper becomes a flag and its content is read as the attribute itself,
// so `unsafe` without parentheses is refused, and so are tokens after the wrapper.
const TreeCase kAttributes[] = {
    {"#[inline] u8",
     "(Attribute (Path (PathSegment (Ident inline)))) (TypePath (Path (PathSegment (Ident u8))))"},
    {"#[a::b = 1 + 2] u8",
     "(Attribute (Path (PathSegment (Ident a)) (PathSegment (Ident b))) (AttrArgs=2 (Tokens 1 + "
     "2))) (TypePath (Path (PathSegment (Ident u8))))"},
    {"#[a[x]] #[b{y}] #[c(z)] u8",
     "(Attribute (Path (PathSegment (Ident a))) (AttrArgs=1 (Tokens [ x ]))) (Attribute (Path "
     "(PathSegment (Ident b))) (AttrArgs=1 (Tokens { y }))) (Attribute (Path (PathSegment (Ident "
     "c))) (AttrArgs=1 (Tokens ( z )))) (TypePath (Path (PathSegment (Ident u8))))"},
    {"#[unsafe(no_mangle)] #[unsafe(export_name = \"x\")] u8",
     "(Attribute[unsafe] (Path (PathSegment (Ident no_mangle)))) (Attribute[unsafe] (Path "
     "(PathSegment (Ident export_name))) (AttrArgs=2 (Tokens \"x\"))) (TypePath (Path (PathSegment "
     "(Ident u8))))"},
    {"#[::r#type::self] #[crate::x] u8",
     "(Attribute (Path[leading_colon] (PathSegment (Ident r#type)) (PathSegment (Ident self)))) "
     "(Attribute (Path (PathSegment (Ident crate)) (PathSegment (Ident x)))) (TypePath (Path "
     "(PathSegment (Ident u8))))"},
    {"#[a =] u8", "error: unexpected end of input, expected an expression 1:6..1:7 1:6..1:7"},
    {"#[a::] u8",
     "error: unexpected end of input, expected path segment after `::` 1:6..1:7 1:6..1:7"},
    {"#[] u8", "error: unexpected end of input, expected identifier 1:3..1:4 1:3..1:4"},
    {"#[unsafe(a) b] u8", "error: unexpected token 1:13..1:14 1:13..1:14"},
    {"#[a::b(c = d)] u8",
     "(Attribute (Path (PathSegment (Ident a)) (PathSegment (Ident b))) (AttrArgs=1 (Tokens ( c = "
     "d )))) (TypePath (Path (PathSegment (Ident u8))))"},
    {"#[doc = \"a\" \"b\"] u8",
     "(Attribute (Path (PathSegment (Ident doc))) (AttrArgs=2 (Tokens \"a\" \"b\"))) (TypePath "
     "(Path (PathSegment (Ident u8))))"},
    {"#[a(b)c] u8", "error: unexpected token 1:7..1:8 1:7..1:8"},
    {"#[unsafe] u8", "error: expected identifier 1:3..1:9 1:3..1:9"},
    {"#[unsafe = 1] u8", "error: expected identifier 1:3..1:9 1:3..1:9"},
    {"#[unsafe(a)(b)] u8", "error: unexpected token 1:12..1:13 1:12..1:13"},
    {"#[self::a] u8",
     "(Attribute (Path (PathSegment (Ident self)) (PathSegment (Ident a)))) (TypePath (Path "
     "(PathSegment (Ident u8))))"},
    {"#[Self] u8",
     "(Attribute (Path (PathSegment (Ident Self)))) (TypePath (Path (PathSegment (Ident u8))))"},
    {"#[a::b::] u8",
     "error: unexpected end of input, expected path segment after `::` 1:9..1:10 1:9..1:10"},
};

// Parentheses belong to the visibility when they hold exactly `crate`, `self` or `super`, or start
// with `in`. Otherwise reading ends after `pub`: `pub(a)` and `pub(crate::a)` leave the group
// behind and fail at its opening parenthesis, 1:4. Once `in` is seen the choice is made, so
// `pub(in a b)` fails inside the group, at `b`. `pub(in crate)` stays distinct from `pub(crate)`,
// with 3 instead of 2.
const TreeCase kVisibility[] = {
    {"", "(Visibility)"},
    {"pub", "(Visibility=1 pub)"},
    {"pub(crate)", "(Visibility=2 (Path (PathSegment (Ident crate))))"},
    {"pub(in super::a)",
     "(Visibility=3 (Path (PathSegment (Ident super)) (PathSegment (Ident a))))"},
    {"pub(in a b)", "error: unexpected token 1:10..1:11 1:10..1:11"},
    {"pub(a)", "error: unexpected token 1:4..1:5 1:4..1:5"},
    {"pub(self)", "(Visibility=2 (Path (PathSegment (Ident self))))"},
    {"pub(super)", "(Visibility=2 (Path (PathSegment (Ident super))))"},
    {"pub(in crate)", "(Visibility=3 (Path (PathSegment (Ident crate))))"},
    {"pub(in ::a)", "(Visibility=3 (Path[leading_colon] (PathSegment (Ident a))))"},
    {"pub(in self::a::b)",
     "(Visibility=3 (Path (PathSegment (Ident self)) (PathSegment (Ident a)) (PathSegment (Ident "
     "b))))"},
    {"pub(crate::a)", "error: unexpected token 1:4..1:5 1:4..1:5"},
};

// A row's expected text depends on the function passed here as much as on its input: item_tree
// reads a whole derive input, so tokens left after the item are a fault and not ignored.
TEST(TreeItem, Table) { check_table(kItems, std::size(kItems), item_tree); }

// Items the compiler accepts, in forms the table above does not show: each
// is read whole and prints back to its input.
TEST(TreeItem, AcceptedCorners) {
  // Entries here must succeed. A form that should be refused belongs in kItemFaults with its
  // message and position.
  for (std::string_view text : kAccepted) {
    // Searching backwards from position 0 can match at index 0 alone, so this is a starts-with
    // test that does not scan the whole dump. A fault string begins with `error:` and therefore
    // yields npos, and the streamed text then names the item that failed.
    EXPECT_EQ(item_tree(text).rfind("(DeriveInput", 0), 0U) << text;
  }
}

// Uses the same function as the table of good items, since item_tree returns the error text where
// it has no dump to return.
TEST(TreeItem, Faults) { check_table(kItemFaults, std::size(kItemFaults), item_tree); }

// Bounds are read until no further one can start. After `Tr +` that is allowed, so in `Tr + = x`
// the bounds end normally and the fault is the leftover `=` at 1:6. A `~` commits to `const`,
// which is why `~Tr` fails at `Tr`. In `async::A` the word is taken as a modifier and the rest as
// a path with a leading `::`.
const TreeCase kBounds[] = {
    {"", "(TypeTraitObject)"},
    {"Tr + 'a", "(TypeTraitObject (TraitBound (Path (PathSegment (Ident Tr)))) (Lifetime 'a))"},
    {"?Sized", "(TypeTraitObject (TraitBound[maybe] (Path (PathSegment (Ident Sized)))))"},
    {"Tr +", "(TypeTraitObject (TraitBound (Path (PathSegment (Ident Tr)))))"},
    {"(Tr) + ~const A + use<'a, T> + !Send",
     "(TypeTraitObject (TraitBound[paren] (Path (PathSegment (Ident Tr)))) "
     "(TraitBound[const,tilde] (Path (PathSegment (Ident A)))) (PreciseCapture (Lifetime 'a) "
     "(Ident T)) (TraitBound[negative] (Path (PathSegment (Ident Send)))))"},
    {"for<'a> Fn(&'a u8) + Send",
     "(TypeTraitObject (TraitBound (BoundLifetimes (LifetimeParam (Lifetime 'a))) (Path "
     "(PathSegment (Ident Fn) (ParenArgs (TypeReference (Lifetime 'a) (TypePath (Path (PathSegment "
     "(Ident u8))))) (ReturnType))))) (TraitBound (Path (PathSegment (Ident Send)))))"},
    {"'a + 'b", "(TypeTraitObject (Lifetime 'a) (Lifetime 'b))"},
    {"Tr + = x", "error: unexpected token 1:6..1:7 1:6..1:7"},
    {"async Fn() + async::A",
     "(TypeTraitObject (TraitBound[async] (Path (PathSegment (Ident Fn) (ParenArgs "
     "(ReturnType))))) (TraitBound[async] (Path[leading_colon] (PathSegment (Ident A)))))"},
    {"~Tr", "error: expected `const` 1:2..1:4 1:2..1:4"},
};

// `+`-separated bounds as siblings, for the grammars that take them bare.
TEST(TreeBounds, Table) { check_table(kBounds, std::size(kBounds), bounds_tree); }

// Parameter lists are tested apart from items here, which lets the empty input stand for an item
// with no angle brackets.
TEST(TreeGenerics, Table) { check_table(kGenerics, std::size(kGenerics), generics_tree); }

// The clause stands alone here, so it ends with the input. Inside an item the same grammar has to
// stop at a brace or a semicolon, which the item tables cover.
TEST(TreeWhere, Table) { check_table(kWhere, std::size(kWhere), where_tree); }

// Expected dumps in this table end with the `u8` type that attrs_grammar reads last. Fault rows do
// not reach it.
TEST(TreeAttribute, Table) { check_table(kAttributes, std::size(kAttributes), attrs_tree); }

TEST(TreeVisibility, Table) { check_table(kVisibility, std::size(kVisibility), vis_tree); }

// Drives a Parser by hand because tree_dump treats unread tokens as a fault, and here the tokens
// left behind are part of what is checked.
TEST(TreeAttribute, Inner) {
  // The last attribute has no `!`. It is there to prove that the inner attribute grammar stops in
  // front of it.
  LexedSource src = lex_ok("#![allow(x)] #![doc = \"y\"] #[outer]");
  // Construction order matters: the tree is set up over the tokens, the builder writes into that
  // tree, and the parser reads the same tokens while it drives the builder.
  Tree tree(src.tokens);
  TreeBuilder b(tree);
  Parser p(ParseStream(src.tokens), b);
  ASSERT_TRUE(parse_inner_attributes(p).ok());
  EXPECT_EQ(flag_dump(tree),
            "(Attribute[inner] (Path (PathSegment (Ident allow))) (AttrArgs=1 (Tokens ( x )))) "
            "(Attribute[inner] (Path (PathSegment (Ident doc))) (AttrArgs=2 (Tokens \"y\")))");
  TokenStream printed;
  // Covers the nodes from the first to the last one built. The outer attribute was not parsed and
  // has no node, so its tokens do not appear in the result.
  print_range(tree, 0, tree.size(), printed);
  EXPECT_EQ(to_text(printed), "# ! [ allow ( x ) ] # ! [ doc = \"y\" ]");
  // The parser has to look past `#` for the `!` before it takes anything. Had it consumed the `#`
  // first, the outer attribute could no longer be read from here.
  EXPECT_TRUE(p.peek(Punct{"#"}));
  // Node 0 is the first attribute, since the tree has no common root above the two.
  auto a = view<AttributeRef>(&tree, 0);
  EXPECT_TRUE(a.is_inner());
  EXPECT_EQ(a.args_kind(), AttrArgsKind::Delimited);
  EXPECT_EQ(a.args_delim(), Delim::Paren);
  // The inner range leaves out the delimiters: `( x )` is three tokens, of which one lies inside.
  EXPECT_EQ(a.args_inner_end() - a.args_inner_begin(), 1U);
  ParseStream args = a.args_stream();
  EXPECT_EQ(args.ident_text_ahead(), "x");
  // Steps over one token tree, here the identifier `x`, which exhausts the arguments.
  args.skip_tree();
  EXPECT_TRUE(args.is_empty());
  // An exhausted argument stream answers with call_site, not with the span of the closing
  // parenthesis.
  EXPECT_EQ(args.span(), Span::call_site());
  // The end of node 0 is the index just past its whole subtree, so it is also where the next
  // sibling starts. That makes it the `doc` attribute.
  auto d = view<AttributeRef>(&tree, tree.end(0));
  EXPECT_EQ(d.args_kind(), AttrArgsKind::NameValue);
  // Counting from the attribute's first token, `#`, `!`, `[` and `doc` take offsets 0 to 3, so `=`
  // is at offset 4. An outer attribute has no `!` and would have it at offset 3.
  EXPECT_EQ(d.eq_span(), src.tokens[d.node().token_begin + 4].span);
}

// `$vis:vis` that matched nothing arrives as an empty invisible group,
// which prints as nothing.
TEST(TreeVisibility, EmptyInvisibleGroup) {
  TokenStream ts;
  // The group is opened and closed with nothing between, which stands for a visibility that
  // matched no tokens. The dump must then show the plain `(Visibility)` of an item without one.
  ts.open(Delim::None, GroupSpans::at(Span::from_id(1)));
  ts.close(Span::from_id(1));
  TokenBuilder(ts, Span::from_id(2)).rust("struct S;");
  // The stream that printing should produce. It has to be built separately because the input holds
  // group delimiters that the printed form drops.
  TokenStream printed;
  TokenBuilder(printed, Span::from_id(2)).rust("struct S;");
  // No text is lexed in this test. The tokens come from the hand-built stream, and src gets just
  // one default span entry.
  LexedSource src;
  src.spans.emplace_back();
  // The string with `$vis` describes the case and is not parsed, since the tokens are passed in
  // beside it. The last argument replaces the input as the stream to compare the printed tokens
  // with.
  EXPECT_EQ(tree_dump_tokens(src, ts, "$vis struct S;", item_grammar, &printed),
            "(DeriveInput (Visibility) (Ident S) (Generics) (DataStruct[semi] (FieldsUnit)))");
}

// An attribute's tokens read through an invisible group around the whole
// meta (`#[$m]`): the group's delimiters are not printed.
TEST(TreeAttribute, MetaInInvisibleGroup) {
  // `#[doc = "a"] struct S;`, the meta in an invisible group when `grouped`.
  auto attribute = [](TokenStream& ts, bool grouped) {
    // This builder and the direct calls on ts append to the same stream, so the order of the
    // statements is the order of the tokens. The builder stays usable after ts has been written to
    // directly.
    TokenBuilder b(ts, Span::from_id(1));
    b.punct("#");
    ts.open(Delim::Bracket, GroupSpans::at(Span::from_id(1)));
    if (grouped) {
      // Opened inside the brackets, so the attribute grammar meets an invisible group where it
      // would normally find the path.
      ts.open(Delim::None, GroupSpans::at(Span::from_id(2)));
    }
    TokenBuilder(ts, Span::from_id(3)).ident("doc").punct("=");
    ts.literal("\"a\"", Span::from_id(3));
    if (grouped) {
      // Groups close in the reverse order of opening: the invisible one has to end before the
      // bracket does, or the nesting would be wrong.
      ts.close(Span::from_id(2));
    }
    ts.close(Span::from_id(1));
    // Written after the bracket is closed, which keeps the item outside the attribute.
    b.rust("struct S;");
  };
  TokenStream ts;
  attribute(ts, true);
  TokenStream printed;
  // Running the same lambda without the group yields the expected print, so the two streams differ
  // in the invisible delimiters and nothing else.
  attribute(printed, false);
  LexedSource src;
  src.spans.emplace_back();
  // The dump equals that of a plain `#[doc = "a"] struct S;`. The value's Tokens hold the literal
  // alone, without a trace of the group's end.
  EXPECT_EQ(tree_dump_tokens(src, ts, "#[$m] struct S;", item_grammar, &printed),
            "(DeriveInput (Attribute (Path (PathSegment (Ident doc))) (AttrArgs=2 (Tokens \"a\"))) "
            "(Visibility) (Ident S) (Generics) (DataStruct[semi] (FieldsUnit)))");
}

// Returns a bool so that callers can wrap it in ASSERT_TRUE and stop before they view an
// incomplete tree. A fatal assertion cannot be used inside, because those need a function
// returning void.
auto parse_item(const LexedSource& src, Tree& tree) -> bool {
  Status s = parse_tree(src.tokens, tree, item_grammar);
  // The error is read only when there is one. The conditional keeps a successful status from being
  // asked for its message.
  EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error().message);
  return s.succeeded();
}

// Reads one struct through typed views and checks them against the source tokens. The item has
// attributes, bounds, defaults and a where clause at several levels, so a view that looked at the
// wrong level would return the wrong node or count.
TEST(TreeItem, StructViews) {
  LexedSource src = lex_ok(
      "#[derive(VorLin)] pub(crate) struct S<'a: 'b, #[x] T: Clone + 'a = u8, const N: usize = 3> "
      "where T: Copy { #[y] pub a: &'a T, b: [u8; N] = [0; N] }");
  Tree tree;
  ASSERT_TRUE(parse_item(src, tree));
  // The item is opened before its parts, so it is node 0.
  auto item = view<DeriveInputRef>(&tree, 0);
  // Counting matters as well as the check in the loop, which would pass on an empty range. The
  // expected 1 also shows that `#[x]` on the parameter and `#[y]` on the field are not taken for
  // attributes of the item.
  uint32_t attrs = 0;
  for (NodeId a : item.attrs()) {
    EXPECT_TRUE(view<AttributeRef>(&tree, a).path().is_ident("derive"));
    ++attrs;
  }
  EXPECT_EQ(attrs, 1U);
  EXPECT_EQ(item.vis().vis_kind(), VisKind::Restricted);
  EXPECT_TRUE(item.vis().path().is_ident("crate"));
  EXPECT_EQ(item.name(), "S");
  EXPECT_TRUE(item.is_struct());
  // The keyword is found from the name: `struct` is the token right before the identifier.
  EXPECT_EQ(item.keyword_span(), src.tokens[tree.node(item.ident()).token_begin - 1].span);

  GenericsRef g = item.generics();
  ASSERT_TRUE(g.present());
  EXPECT_EQ(g.param_count(), 3U);
  Tree::Children params = g.params();
  // Stepped by hand because the three parameters are of different kinds and need different views.
  // They come in source order: `'a`, then `T`, then `N`. The kind is asserted before each
  // conversion, so a wrong order ends the test instead of reading a node through the wrong view.
  auto it = params.begin();
  auto lt = view<GenericParamRef>(&tree, *it);
  ASSERT_TRUE(lt.is_lifetime());
  // The name comes without its apostrophe, although dumps print the lifetime as `'a`.
  EXPECT_EQ(lt.as_lifetime().name(), "a");
  EXPECT_TRUE(lt.as_lifetime().has_colon());
  ++it;
  auto tp = view<GenericParamRef>(&tree, *it);
  ASSERT_TRUE(tp.is_type());
  TypeParamRef t = tp.as_type();
  EXPECT_EQ(t.name(), "T");
  EXPECT_TRUE(t.has_colon());
  // A node's token_end is exclusive, so it indexes the token just after `T`, which is the colon.
  EXPECT_EQ(tree.token(tree.node(t.ident()).token_end).ch, static_cast<uint32_t>(':'));
  // In `Clone + 'a` there are two bounds but one `+`, after the first. The last bound must report
  // none, since this list has no trailing `+`.
  uint32_t bounds = 0;
  uint32_t pluses = 0;
  for (NodeId bd : t.bounds()) {
    ++bounds;
    pluses += t.plus_after(bd) ? 1 : 0;
  }
  EXPECT_EQ(bounds, 2U);
  EXPECT_EQ(pluses, 1U);
  ASSERT_TRUE(t.default_type().valid());
  EXPECT_TRUE(t.default_type().as_path().path().is_ident("u8"));
  // The `=` has no node of its own, so its span is compared with that of the token directly before
  // the default type.
  EXPECT_EQ(t.eq_span(), src.tokens[tree.node(t.default_type().id).token_begin - 1].span);
  uint32_t tattrs = 0;
  for (NodeId a : t.attrs()) {
    (void)a;
    ++tattrs;
  }
  EXPECT_EQ(tattrs, 1U);
  ++it;
  auto cp = view<GenericParamRef>(&tree, *it);
  ASSERT_TRUE(cp.is_const());
  EXPECT_EQ(cp.as_const().name(), "N");
  EXPECT_TRUE(cp.as_const().ty().as_path().path().is_ident("usize"));
  // Node ids are plain indices, so a missing child is expressed by kNoNode and compared with it,
  // not tested for truth.
  EXPECT_NE(cp.as_const().default_value(), kNoNode);

  WhereClauseRef w = item.where_clause();
  ASSERT_TRUE(w.valid());
  for (NodeId pred : w.predicates()) {
    // A where clause may also hold lifetime predicates, which are a different node kind. This view
    // fits because the clause in the source is `T: Copy` alone.
    auto pt = view<PredicateTypeRef>(&tree, pred);
    EXPECT_TRUE(pt.bounded_ty().as_path().path().is_ident("T"));
  }

  FieldsRef fields = item.fields();
  ASSERT_TRUE(fields.is_named());
  EXPECT_EQ(fields.field_count(), 2U);
  // Reaches the fields through the tree's own navigation instead of a range: first_child gives
  // `a`, and next_sibling, which also takes the parent, gives `b`.
  auto a = view<FieldRef>(&tree, tree.first_child(fields.id));
  EXPECT_EQ(tree.text(a.ident()), "a");
  EXPECT_EQ(a.vis().vis_kind(), VisKind::Public);
  EXPECT_EQ(a.ty().kind(), NodeKind::TypeReference);
  // `a` has no default and `b` does, so the two fields cover both answers of this accessor.
  EXPECT_EQ(a.default_value(), kNoNode);
  auto bf = view<FieldRef>(&tree, tree.next_sibling(fields.id, a.id));
  EXPECT_EQ(bf.ty().kind(), NodeKind::TypeArray);
  // The type `[u8; N]` and the default `[0; N]` look alike but must get different kinds, TypeArray
  // for the type and ExprRepeat for the value.
  EXPECT_EQ(tree.kind(bf.default_value()), NodeKind::ExprRepeat);
}

// Covers the three field shapes, a discriminant and a where clause in an enum, then a tuple
// struct, whose where clause stands after its fields.
TEST(TreeItem, EnumViews) {
  LexedSource src = lex_ok("enum E<T> where T: Tr { A, B(T, u8), #[z] C { x: T } = 3 }");
  Tree tree;
  ASSERT_TRUE(parse_item(src, tree));
  auto item = view<DeriveInputRef>(&tree, 0);
  EXPECT_TRUE(item.is_enum());
  EXPECT_TRUE(item.vis().is_inherited());
  EXPECT_TRUE(item.where_clause().valid());
  // Collects what the views say about the variants in one string, so a single comparison checks
  // their order, shapes, counts and names. For `C { x: T } = 3` the pieces are `C:`, `named`, `1`,
  // `=3`, `(x)` and a space.
  std::string shapes;
  // The where clause is a child of the same enum node, ahead of the variants. This range has to
  // leave it out, or the string would not begin with `A`.
  for (NodeId v : item.variants()) {
    auto var = view<VariantRef>(&tree, v);
    shapes += std::string(var.name()) + ":";
    FieldsRef f = var.fields();
    shapes += f.is_unit() ? "unit" : f.is_named() ? "named" : "unnamed";
    shapes += std::to_string(f.field_count());
    // Needs the guard because tree.text reads a node, and `A` and `B` have no discriminant node to
    // read.
    if (var.discriminant() != kNoNode) {
      shapes += "=" + std::string(tree.text(var.discriminant()));
    }
    for (NodeId field : f.fields()) {
      auto fr = view<FieldRef>(&tree, field);
      // Fields of a tuple variant have no identifier, so they are written as `(_)`. `B(T, u8)`
      // therefore ends in `(_)(_)`.
      shapes += fr.ident() == kNoNode ? "(_)" : "(" + std::string(tree.text(fr.ident())) + ")";
    }
    shapes += " ";
  }
  EXPECT_EQ(shapes, "A:unit0 B:unnamed2(_)(_) C:named1=3(x) ");

  // The clause comes after the parentheses here and not before the fields as in the enum, yet the
  // same where_clause and fields accessors must find both.
  LexedSource tuple = lex_ok("struct P(u8) where u8: Copy;");
  Tree tree2;
  ASSERT_TRUE(parse_item(tuple, tree2));
  auto p = view<DeriveInputRef>(&tree2, 0);
  EXPECT_TRUE(p.fields().is_unnamed());
  EXPECT_TRUE(p.where_clause().valid());
  EXPECT_TRUE(p.trailing_semi());
  // The item still has a Generics node when no angle brackets are written. present() is what tells
  // that empty node from a real list.
  EXPECT_FALSE(p.generics().present());
}

}  // namespace
}  // namespace vl::test
