/*
 * Pins down the type grammar with two tables, one of texts that parse and one of texts that must
 * fail. Both go through type_of, which lexes the text, parses it to the end and returns one
 * string, either the dump of the tree or the fault with its start and end spans. For a tree, the
 * same call also prints it back, compares the tokens with the input, and checks that a copy equals
 * the original. `$crate` gets a test of its own, on a stream built by hand.
 */
#include "quote/token_builder.h"
#include "syntax_support.h"

namespace vl::test {
namespace {

// Many rows come in pairs that differ by a token or two. `(T)` is a TypeParen, `(T,)` a tuple with
// a trailing comma, and in `(Trait) + Send` the parentheses become a mark on the first bound.
// `dyn` is a keyword in `dyn Trait` but a plain identifier in `dyn::x::Y` and `Vec<dyn>`. As
// generic arguments `3`, `-1`, `{ N + 1 }` and `true` are ConstArg, while a bare `N` is read as a
// type path, since syntax alone can't tell a constant from a type. `&'a dyn Tr + Send` stops at
// the `+` in 1:12, and only the parenthesised form takes both bounds.
const Case kTypes[] = {
    {"u8", "(TypePath (Path u8))"},
    {"&'a mut T", "(TypeReference (Lifetime a) mut (TypePath (Path T)))"},
    {"&&T", "(TypeReference (TypeReference (TypePath (Path T))))"},
    {"*const [u8]", "(TypePtr const (TypeSlice (TypePath (Path u8))))"},
    {"*mut ()", "(TypePtr mut (TypeTuple))"},
    {"[u8; 4]", "(TypeArray (TypePath (Path u8)) (ExprLit (Lit 4)))"},
    {"[u8; 0x10_usize]", "(TypeArray (TypePath (Path u8)) (ExprLit (Lit 0x10_usize)))"},
    {"[u8; 2 * N]",
     "(TypeArray (TypePath (Path u8)) (ExprBinary (ExprLit (Lit 2)) (BinOp) (ExprPath (Path N))))"},
    {"[T; N]", "(TypeArray (TypePath (Path T)) (ExprPath (Path N)))"},
    {"(T,)", "(TypeTuple (TypePath (Path T)) trailing)"},
    {"(T)", "(TypeParen (TypePath (Path T)))"},
    {"(A, B)", "(TypeTuple (TypePath (Path A)) (TypePath (Path B)))"},
    {"!", "(TypeNever)"},
    {"_", "(TypeInfer)"},
    {"::std::vec::Vec<u8>",
     "(TypePath (Path leading_colon std vec (PathSegment Vec (AngleBracketedGenericArguments "
     "(TypePath (Path u8))))))"},
    {"crate::A", "(TypePath (Path crate A))"},
    {"self::A", "(TypePath (Path self A))"},
    {"super::super::A", "(TypePath (Path super super A))"},
    {"Self", "(TypePath (Path Self))"},
    {"Self::Assoc", "(TypePath (Path Self Assoc))"},
    {"Vec::<u8>",
     "(TypePath (Path (PathSegment Vec (AngleBracketedGenericArguments colon2 (TypePath (Path "
     "u8))))))"},
    {"A<'a, 'static, '_>",
     "(TypePath (Path (PathSegment A (AngleBracketedGenericArguments (Lifetime a) (Lifetime "
     "static) "
     "(Lifetime _)))))"},
    {"A<3, -1, { N + 1 }, true, N>",
     "(TypePath (Path (PathSegment A (AngleBracketedGenericArguments (ConstArg (ExprLit (Lit 3))) "
     "(ConstArg (ExprUnary (UnOp) (ExprLit (Lit 1)))) (ConstArg (ExprBlock (Block (StmtExpr "
     "(ExprBinary (ExprPath (Path N)) (BinOp) (ExprLit (Lit 1))))))) (ConstArg (ExprLit (Lit "
     "true))) (TypePath (Path N))))))"},
    {"Iterator<Item = u8>",
     "(TypePath (Path (PathSegment Iterator (AngleBracketedGenericArguments (AssocType Item "
     "(TypePath (Path u8)))))))"},
    {"LendingIter<Item<'a> = &'a u8>",
     "(TypePath (Path (PathSegment LendingIter (AngleBracketedGenericArguments (AssocType Item "
     "(AngleBracketedGenericArguments (Lifetime a)) (TypeReference (Lifetime a) (TypePath (Path "
     "u8))))))))"},
    {"Tr<N = 3>",
     "(TypePath (Path (PathSegment Tr (AngleBracketedGenericArguments (AssocConst N (ExprLit "
     "(Lit 3)))))))"},
    {"Tr<Item: Copy + 'a>",
     "(TypePath (Path (PathSegment Tr (AngleBracketedGenericArguments (Constraint Item (TraitBound "
     "(TraitBoundModifiers) (Path Copy)) (Lifetime a))))))"},
    {"Box<dyn Fn(u8, &str) -> bool + Send + 'a>",
     "(TypePath (Path (PathSegment Box (AngleBracketedGenericArguments (TypeTraitObject dyn "
     "(TraitBound (TraitBoundModifiers) (Path (PathSegment Fn (ParenthesizedGenericArguments "
     "(TypePath (Path u8)) (TypeReference (TypePath (Path str))) (ReturnType arrow (TypePath (Path "
     "bool))))))) (TraitBound (TraitBoundModifiers) (Path Send)) (Lifetime a))))))"},
    {"Box<Trait + Send>",
     "(TypePath (Path (PathSegment Box (AngleBracketedGenericArguments (TypeTraitObject "
     "(TraitBound "
     "(TraitBoundModifiers) (Path Trait)) (TraitBound (TraitBoundModifiers) (Path Send)))))))"},
    {"Fn::(u8)",
     "(TypePath (Path (PathSegment Fn (ParenthesizedGenericArguments colon2 (TypePath (Path u8)) "
     "(ReturnType)))))"},
    {"<T as Trait<X>>::Assoc",
     "(TypePath (QSelf (TypePath (Path T)) position=1 as) (Path (PathSegment Trait "
     "(AngleBracketedGenericArguments (TypePath (Path X)))) Assoc))"},
    {"<T>::Assoc", "(TypePath (QSelf (TypePath (Path T)) position=0) (Path leading_colon Assoc))"},
    {"<<A as B>::C as D>::E",
     "(TypePath (QSelf (TypePath (QSelf (TypePath (Path A)) position=1 as) (Path B C)) position=1 "
     "as) "
     "(Path D E))"},
    {"<Vec<T>>::Item",
     "(TypePath (QSelf (TypePath (Path (PathSegment Vec (AngleBracketedGenericArguments (TypePath "
     "(Path T)))))) position=0) (Path leading_colon Item))"},
    {"<T as ::a::B>::C",
     "(TypePath (QSelf (TypePath (Path T)) position=2 as) (Path leading_colon a B C))"},
    {"fn()", "(TypeBareFn (ReturnType))"},
    {"for<'a> unsafe extern \"C\" fn(x: &'a u8, _: i32, ...) -> !",
     "(TypeBareFn (BoundLifetimes (LifetimeParam (Lifetime a))) unsafe (Abi (LitStr \"C\")) "
     "(BareFnArg x colon (TypeReference (Lifetime a) (TypePath (Path u8)))) (BareFnArg _ colon "
     "(TypePath (Path i32))) trailing (BareVariadic) (ReturnType arrow (TypeNever)))"},
    {"extern fn(#[attr] u8)",
     "(TypeBareFn (Abi) (BareFnArg (Attribute (Path attr)) (TypePath (Path u8))) (ReturnType))"},
    {"unsafe extern \"C\" fn(fmt: *const u8, args: ...)",
     "(TypeBareFn unsafe (Abi (LitStr \"C\")) (BareFnArg fmt colon (TypePtr const (TypePath (Path "
     "u8)))) trailing (BareVariadic args colon) (ReturnType))"},
    {"dyn Trait", "(TypeTraitObject dyn (TraitBound (TraitBoundModifiers) (Path Trait)))"},
    {"dyn 'a + Trait",
     "(TypeTraitObject dyn (Lifetime a) (TraitBound (TraitBoundModifiers) (Path Trait)))"},
    {"dyn for<'a> Fn(&'a u8)",
     "(TypeTraitObject dyn (TraitBound (BoundLifetimes (LifetimeParam (Lifetime a))) "
     "(TraitBoundModifiers) (Path (PathSegment Fn (ParenthesizedGenericArguments (TypeReference "
     "(Lifetime a) (TypePath (Path u8))) (ReturnType))))))"},
    {"dyn::x::Y", "(TypePath (Path dyn x Y))"},
    {"Vec<dyn>",
     "(TypePath (Path (PathSegment Vec (AngleBracketedGenericArguments (TypePath (Path dyn))))))"},
    {"dyn (Trait) + ?Sized",
     "(TypeTraitObject dyn (TraitBound paren (TraitBoundModifiers) (Path Trait)) (TraitBound "
     "(TraitBoundModifiers question) (Path Sized)))"},
    {"(Trait) + Send",
     "(TypeTraitObject (TraitBound paren (TraitBoundModifiers) (Path Trait)) (TraitBound "
     "(TraitBoundModifiers) (Path Send)))"},
    {"(?Sized)",
     "(TypeTraitObject (TraitBound paren (TraitBoundModifiers question) (Path Sized)))"},
    {"('a + Trait)",
     "(TypeParen (TypeTraitObject (Lifetime a) (TraitBound (TraitBoundModifiers) (Path Trait))))"},
    {"for<'a> Tr<'a> + Send",
     "(TypeTraitObject (TraitBound (BoundLifetimes (LifetimeParam (Lifetime a))) "
     "(TraitBoundModifiers) "
     "(Path (PathSegment Tr (AngleBracketedGenericArguments (Lifetime a))))) (TraitBound "
     "(TraitBoundModifiers) (Path Send)))"},
    {"impl Iterator<Item = u8> + use<'a, T> + 'a",
     "(TypeImplTrait (TraitBound (TraitBoundModifiers) (Path (PathSegment Iterator "
     "(AngleBracketedGenericArguments (AssocType Item (TypePath (Path u8))))))) (PreciseCapture "
     "(Lifetime a) T) (Lifetime a))"},
    {"impl ~const Tr + const Tr2 + async Fn() + !Send",
     "(TypeImplTrait (TraitBound (TraitBoundModifiers tilde const) (Path Tr)) (TraitBound "
     "(TraitBoundModifiers const) (Path Tr2)) (TraitBound (TraitBoundModifiers async) (Path "
     "(PathSegment Fn (ParenthesizedGenericArguments (ReturnType))))) (TraitBound "
     "(TraitBoundModifiers bang) (Path Send)))"},
    {"m!(&'a T)", "(TypeMacro (Macro (Path m) \"& 'a T\"))"},
    {"a::m![1, 2]", "(TypeMacro (Macro (Path a m) \"1 , 2\"))"},
    {"&'a dyn Tr + Send", "error: unexpected token 1:12..1:13 1:12..1:13"},
    {"&(dyn Tr + Send)",
     "(TypeReference (TypeParen (TypeTraitObject dyn (TraitBound (TraitBoundModifiers) (Path Tr)) "
     "(TraitBound (TraitBoundModifiers) (Path Send)))))"},
    {"Option<fn() -> Vec<u8>>",
     "(TypePath (Path (PathSegment Option (AngleBracketedGenericArguments (TypeBareFn (ReturnType "
     "arrow (TypePath (Path (PathSegment Vec (AngleBracketedGenericArguments (TypePath (Path "
     "u8))))))))))))"},
    {"r#type::r#async", "(TypePath (Path r#type r#async))"},
    {"union", "(TypePath (Path union))"},
};

// The dump leaves some things out: operators appear as a bare (BinOp) or (UnOp), so the expected
// string for `2 * N` would be the same for `2 + N`. The operator is held by the token comparison
// inside parse_dump, so that check must stay for these rows to mean anything. It also covers `&&`
// and `>>`, which are split between two nested nodes: in `Option<fn() -> Vec<u8>>` each `>` closes
// a different argument list. In `<T as ::a::B>::C` position is 2, for `a` and `B`; the leading
// colon is not counted.
TEST(SyntaxType, Table) {
  for (const Case& c : kTypes) {
    // EXPECT and not ASSERT, so one bad row doesn't hide the rows after it; the text printed on
    // failure tells which row it was.
    EXPECT_EQ(type_of(c.text), c.expected) << c.text;
  }
}

// Each string ends with two spans, the start and the end of the fault, with the end column
// exclusive. A fault on one token repeats its span, as `;` does in `Vec<u8;>` with 1:7..1:8 twice.
// A fault over several tokens gives the first and the last: `impl 'a + 'b` runs from `impl` at
// 1:1..1:5 to `'b` at 1:11..1:13. When the input runs out there is no token to point at, so both
// read call_site. After `for<'a>` only a path or a function type may follow, hence the shorter
// list of choices for `dyn` and `[`.
const Case kTypeFaults[] = {
    {"",
     "error: unexpected end of input, expected one of: `for`, parentheses, `fn`, `unsafe`, "
     "`extern`, "
     "identifier, `::`, `<`, `dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, lifetime "
     "call_site call_site"},
    {"=",
     "error: expected one of: `for`, parentheses, `fn`, `unsafe`, `extern`, identifier, `::`, `<`, "
     "`dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, lifetime 1:1..1:2 1:1..1:2"},
    {"*u8", "error: expected `const` or `mut` 1:2..1:4 1:2..1:4"},
    {"Vec<u8", "error: unexpected end of input, expected `,` call_site call_site"},
    {"Vec<u8;>", "error: expected `,` 1:7..1:8 1:7..1:8"},
    {"[u8 4]", "error: unexpected token 1:5..1:6 1:5..1:6"},
    {"(A B)", "error: unexpected token 1:4..1:5 1:4..1:5"},
    {"dyn 'a", "error: at least one trait is required for an object type 1:1..1:4 1:5..1:7"},
    {"impl 'a + 'b", "error: at least one trait must be specified 1:1..1:5 1:11..1:13"},
    {"for<'a> dyn Tr",
     "error: expected one of: identifier, `fn`, `unsafe`, `extern`, `super`, `self`, "
     "`Self`, `crate`, `::` 1:9..1:12 1:9..1:12"},
    {"for<'a> [u8]",
     "error: expected one of: identifier, `fn`, `unsafe`, `extern`, `super`, `self`, "
     "`Self`, `crate`, `::` 1:9..1:10 1:9..1:10"},
    {"<T as Tr>", "error: unexpected end of input, expected `::` call_site call_site"},
    {"a::", "error: unexpected end of input, expected identifier call_site call_site"},
    {"m!", "error: unexpected end of input, expected delimiter call_site call_site"},
    {"fn(u8) ->",
     "error: unexpected end of input, expected one of: `for`, parentheses, `fn`, `unsafe`, "
     "`extern`, identifier, `::`, `<`, `dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, "
     "lifetime call_site call_site"},
    {"fn(u8 u16)", "error: expected `,` 1:7..1:10 1:7..1:10"},
};

// `$crate` reaches a derive only from macro expansions, as one identifier.
TEST(SyntaxType, DollarCrate) {
  // The stream is built token by token because `$crate` has to arrive as a single identifier, with
  // the `$` inside its text. There is no source text behind it, so parse_dump can't be used and
  // the test calls parse_all and dump itself.
  TokenStream ts;
  // One span for all the tokens is enough, as nothing below reads a position.
  TokenBuilder(ts, Span::from_id(1)).ident("$crate").punct("::").ident("X");
  auto result = parse_all(ts, [](ParseStream& in) { return parse_type(in); });
  // Has to come before value() is read: ASSERT leaves the test on a fault and prints the parser's
  // message.
  ASSERT_TRUE(result.ok()) << result.error().message;
  // `$crate` must come out as an ordinary first segment with its text unchanged, in the same place
  // as `crate` in the row for `crate::A`.
  EXPECT_EQ(dump(result.value()), "(TypePath (Path $crate X))");
}

// The wording of the messages and the order of the listed choices are part of what is compared, so
// a change to either in the parser means a change to the table.
TEST(SyntaxType, Faults) {
  for (const Case& c : kTypeFaults) {
    // A text that parses by mistake fails here too, because type_of then returns a dump in place
    // of a string that starts with "error: ". For a real fault parse_dump returns early, before
    // the printing back and copying.
    EXPECT_EQ(type_of(c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace vl::test
