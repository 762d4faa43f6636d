/*
 * Feeds source text to the expression, block, pattern, type and const-argument parsers and
 * compares the trees with S-expressions made by dump. Tables of Case rows go through
 * check_round_trip, which parses, dumps, prints and parses again, so parser and printer are
 * checked against each other. Tables with row types of their own cover where parse_expr stops,
 * what a walk reaches and which message and spans a fault carries. The last tests push the nesting
 * limit and build undelimited groups token by token.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse/parse_stream.h"
#include "support/lex.h"
#include "syntax/syntax.h"
#include "syntax/walk.h"
#include "unit/expr_dump.h"

namespace vl {
namespace {

using test::dump;
using test::lex_ok;
using test::span_text;

// Same records apart from punctuation spacing, which printing normalises.
auto same_tokens(const TokenStream& a, const TokenStream& b) -> bool {
  if (a.size() != b.size()) {
    return false;
  }
  // Comparing spans makes this stricter than comparing text: a printer that made a fresh token in
  // place of the parsed one would fail even though both read the same.
  for (uint32_t i = 0; i < a.size(); ++i) {
    const Token& x = a[i];
    const Token& y = b[i];
    if (x.kind != y.kind || x.span != y.span || x.ch != y.ch || x.delim != y.delim ||
        a.text_of(x) != b.text_of(y)) {
      return false;
    }
  }
  return true;
}

template <class Node>
auto printed(const Node& node) -> TokenStream {
  TokenStream out;
  to_tokens(node, out);
  return out;
}

struct Case {
  const char* text;
  const char* dump;
};

// Parses the whole text with `parse`, checks the dump, that printing gives
// back the input tokens with their spans, and that the printed tokens
// parse to the same tree.
template <class F>
void check_round_trip(const Case& c, F parse) {
  SCOPED_TRACE(c.text);
  LexedSource src = lex_ok(c.text);
  auto r = parse_all(src.tokens, parse);
  // A failed ASSERT returns from this helper only, so the calling test still goes on to its next
  // row.
  ASSERT_TRUE(r.ok()) << r.error().message << " at " << span_text(src, r.error().start);
  EXPECT_EQ(dump(r.value()), c.dump);
  TokenStream out = printed(r.value());
  // Catches what the dump leaves out, such as `mut`, the sign of a literal pattern or the trailing
  // comma in `[1, 2,]`.
  EXPECT_TRUE(same_tokens(out, src.tokens)) << to_text(out);
  // Spacing is not compared above, so this second parse is what would notice printed punctuation
  // that no longer reads as the same operator.
  auto again = parse_all(out, parse);
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_EQ(dump(again.value()), c.dump);
}

// Yields a Block, not an Expr, which is why the statement tables' dumps begin with `(Block` and
// not with `(ExprBlock`.
auto parse_block_expr(ParseStream& in) -> Parsed<Block> { return parse_block(in); }

// The long row holds one operator of each level from `||` down to `as`, loosest first, so its tree
// nests to the right all the way. Equal levels group to the left, as in `(a - b) - c`, but
// assignments group to the right. `-x as i8` casts the negated value, since a prefix operator
// binds tighter than `as`. `&raw` is a raw borrow only before `const` or `mut`; alone it borrows a
// variable named `raw`.
const Case kOperators[] = {
    {"a + b * c", "(ExprBinary (ExprPath a) + (ExprBinary (ExprPath b) * (ExprPath c)))"},
    {"a - b - c", "(ExprBinary (ExprBinary (ExprPath a) - (ExprPath b)) - (ExprPath c))"},
    {"a = b = c", "(ExprAssign (ExprPath a) (ExprAssign (ExprPath b) (ExprPath c)))"},
    {"a += b -= c", "(ExprBinary (ExprPath a) += (ExprBinary (ExprPath b) -= (ExprPath c)))"},
    {"x <<= 1 >> 2", "(ExprBinary (ExprPath x) <<= (ExprBinary (ExprLit 1) >> (ExprLit 2)))"},
    {"a || b && c == d | e ^ f & g << h + i * j as u8",
     "(ExprBinary (ExprPath a) || (ExprBinary (ExprPath b) && (ExprBinary (ExprPath c) == "
     "(ExprBinary (ExprPath d) | (ExprBinary (ExprPath e) ^ (ExprBinary (ExprPath f) & "
     "(ExprBinary (ExprPath g) << (ExprBinary (ExprPath h) + (ExprBinary (ExprPath i) * "
     "(ExprCast (ExprPath j) (TypePath u8)))))))))))"},
    {"a < b && c >= d",
     "(ExprBinary (ExprBinary (ExprPath a) < (ExprPath b)) && "
     "(ExprBinary (ExprPath c) >= (ExprPath d)))"},
    {"-x as i8 as u8",
     "(ExprCast (ExprCast (ExprUnary - (ExprPath x)) (TypePath i8)) (TypePath u8))"},
    {"!*&&mut x", "(ExprUnary ! (ExprUnary * (ExprReference (ExprReference (ExprPath x)))))"},
    {"&raw const p", "(ExprRawAddr (ExprPath p))"},
    {"&raw mut *p", "(ExprRawAddr (ExprUnary * (ExprPath p)))"},
    {"&raw", "(ExprReference (ExprPath raw))"},
    {"a..b", "(ExprRange (ExprPath a) .. (ExprPath b))"},
    {"..", "(ExprRange ..)"},
    {"a..", "(ExprRange (ExprPath a) ..)"},
    {"..=n + 1", "(ExprRange ..= (ExprBinary (ExprPath n) + (ExprLit 1)))"},
    {"x = a..b || c",
     "(ExprAssign (ExprPath x) (ExprRange (ExprPath a) .. "
     "(ExprBinary (ExprPath b) || (ExprPath c))))"},
    {"a == (b == c)",
     "(ExprBinary (ExprPath a) == (ExprParen (ExprBinary (ExprPath b) == (ExprPath c))))"},
    {"x - -1", "(ExprBinary (ExprPath x) - (ExprUnary - (ExprLit 1)))"},
    {"(a as *const u8) < b",
     "(ExprBinary (ExprParen (ExprCast (ExprPath a) (TypePtr (TypePath u8)))) < (ExprPath b))"},
};

TEST(ExprParse, OperatorsAndPrecedence) {
  for (const Case& c : kOperators) {
    check_round_trip(c, parse_expr);
  }
}

// Rust lexes `0.1` as one float literal, so `x.0.1` has to yield two field accesses from a single
// token, while the blank in `t.0 .1` keeps the indexes apart. Postfix forms bind tighter than
// prefix ones: `*a.b` dereferences the field, not `a`.
const Case kPostfix[] = {
    {"f(a, b,)(c)", "(ExprCall (ExprCall (ExprPath f) (ExprPath a) (ExprPath b)) (ExprPath c))"},
    {"x.f::<T, 3>(1).g()",
     "(ExprMethodCall (ExprMethodCall (ExprPath x) f (AngleBracketedGenericArguments (TypePath T) "
     "(ExprLit 3)) (ExprLit 1)) g)"},
    {"x.0.1", "(ExprField (ExprField (ExprPath x) 0) 1)"},
    {"x.0.1.2", "(ExprField (ExprField (ExprField (ExprPath x) 0) 1) 2)"},
    {"t.0 .1", "(ExprField (ExprField (ExprPath t) 0) 1)"},
    {"a.b[c]?.await", "(ExprAwait (ExprTry (ExprIndex (ExprField (ExprPath a) b) (ExprPath c))))"},
    {"*a.b", "(ExprUnary * (ExprField (ExprPath a) b))"},
    {"x.r#match", "(ExprField (ExprPath x) r#match)"},
    {"s.0()", "(ExprCall (ExprField (ExprPath s) 0))"},
};

TEST(ExprParse, Postfix) {
  for (const Case& c : kPostfix) {
    check_round_trip(c, parse_expr);
  }
}

// A comma decides between `(a)`, a parenthesised expression, and `(a,)`, a tuple of one. The
// shorthand field `b` gets a value path `b` in the tree, yet must print as a single token. An
// attribute goes to the leftmost operand, so `#[a] x + y` marks `x` and not the sum, while in
// `#[a] f()` it belongs to the whole call.
const Case kAtoms[] = {
    {"size_of::<T>()",
     "(ExprCall (ExprPath size_of (AngleBracketedGenericArguments (TypePath T))))"},
    {"<T as Tr<'a>>::N",
     "(ExprPath (QSelf (TypePath T)) Tr (AngleBracketedGenericArguments 'a) N)"},
    {"<[u8]>::len", "(ExprPath (QSelf (TypeSlice (TypePath u8))) len)"},
    {"::std::mem::size_of::<u8>",
     "(ExprPath std mem size_of (AngleBracketedGenericArguments (TypePath u8)))"},
    {"Self::X", "(ExprPath Self X)"},
    {"true", "(ExprLit true)"},
    {"b'a'", "(ExprLit b'a')"},
    {"()", "(ExprTuple)"},
    {"(a)", "(ExprParen (ExprPath a))"},
    {"(a,)", "(ExprTuple (ExprPath a))"},
    {"(a, b)", "(ExprTuple (ExprPath a) (ExprPath b))"},
    {"[]", "(ExprArray)"},
    {"[1, 2,]", "(ExprArray (ExprLit 1) (ExprLit 2))"},
    {"[0u8; N * 2]", "(ExprRepeat (ExprLit 0u8) (ExprBinary (ExprPath N) * (ExprLit 2)))"},
    {"S { a: 1, b, 0: c, ..base }",
     "(ExprStruct S (FieldValue a (ExprLit 1)) (FieldValue b (ExprPath b)) "
     "(FieldValue 0 (ExprPath c)) (ExprPath base))"},
    {"S { .. }", "(ExprStruct S)"},
    {"<S as Tr>::Out { x }",
     "(ExprStruct (QSelf (TypePath S)) Tr Out (FieldValue x (ExprPath x)))"},
    {"m!(a, 'b)", "(ExprMacro (Macro m {a , 'b}))"},
    {"a::m![x]", "(ExprMacro (Macro a m {x}))"},
    {"_", "(ExprInfer)"},
    {"builtin # offset_of(S, f)", "(ExprVerbatim {builtin # offset_of ( S , f )})"},
    {"#[a] x + y", "(ExprBinary (ExprPath (Attribute a (AttrArgs {})) x) + (ExprPath y))"},
    {"#[a] f()", "(ExprCall (Attribute a (AttrArgs {})) (ExprPath f))"},
    {"yield", "(ExprYield)"},
    {"become f(x)", "(ExprBecome (ExprCall (ExprPath f) (ExprPath x)))"},
};

TEST(ExprParse, Atoms) {
  for (const Case& c : kAtoms) {
    check_round_trip(c, parse_expr);
  }
}

// In a condition, `{` after a path opens the body and not a struct literal: `if S == T {}`
// compares two paths and has an empty block. Parentheses lift that rule, as in `if (S {}) == x
// {}`. For the same reason `0..` before `{}` in the `for` row is a range without an end. A leading
// `|` gives a PatOr even when a single pattern follows.
const Case kControlFlow[] = {
    {"{ 'a: loop { break 'a 3 } }",
     "(ExprBlock (Block (StmtExpr (ExprLoop (Label 'a) (Block (StmtExpr (ExprBreak 'a (ExprLit "
     "3))))))))"},
    {"'b: { 1 }", "(ExprBlock (Label 'b) (Block (StmtExpr (ExprLit 1))))"},
    {"unsafe { f() }", "(ExprUnsafe (Block (StmtExpr (ExprCall (ExprPath f)))))"},
    {"const { N }", "(ExprConst (Block (StmtExpr (ExprPath N))))"},
    {"async move { x }", "(ExprAsync (Block (StmtExpr (ExprPath x))))"},
    {"async { }", "(ExprAsync (Block))"},
    {"try { x? }", "(ExprTryBlock (Block (StmtExpr (ExprTry (ExprPath x)))))"},
    {"if a { b } else if let Some(x) = y && z { c } else { d }",
     "(ExprIf (ExprPath a) (Block (StmtExpr (ExprPath b))) (ElseBranch (ExprIf (ExprBinary "
     "(ExprLet (PatTupleStruct Some (PatIdent x)) (ExprPath y)) && (ExprPath z)) (Block "
     "(StmtExpr (ExprPath c))) (ElseBranch (ExprBlock (Block (StmtExpr (ExprPath d))))))))"},
    {"if S == T {}", "(ExprIf (ExprBinary (ExprPath S) == (ExprPath T)) (Block))"},
    {"if (S {}) == x {}",
     "(ExprIf (ExprBinary (ExprParen (ExprStruct S)) == (ExprPath x)) (Block))"},
    {"match x { A | B if c => {} _ => 1, }",
     "(ExprMatch (ExprPath x) (Arm (PatOr (PatIdent A) (PatIdent B)) (Guard (ExprPath c)) "
     "(ExprBlock (Block))) (Arm (PatWild) (ExprLit 1)))"},
    {"match x { #![a] | A => b }",
     "(ExprMatch (ExprPath x) (Attribute a (AttrArgs {})) (Arm (PatOr (PatIdent A)) (ExprPath "
     "b)))"},
    {"'o: while let Some(x) = it.next() { continue 'o; }",
     "(ExprWhile (Label 'o) (ExprLet (PatTupleStruct Some (PatIdent x)) (ExprMethodCall "
     "(ExprPath it) next)) (Block (StmtExpr (ExprContinue 'o))))"},
    {"for (i, x) in 0.. {}",
     "(ExprForLoop (PatTuple (PatIdent i) (PatIdent x)) (ExprRange (ExprLit 0) ..) (Block))"},
    {"loop { break }", "(ExprLoop (Block (StmtExpr (ExprBreak))))"},
    {"return", "(ExprReturn)"},
    {"return x + 1", "(ExprReturn (ExprBinary (ExprPath x) + (ExprLit 1)))"},
};

TEST(ExprParse, ControlFlow) {
  for (const Case& c : kControlFlow) {
    check_round_trip(c, parse_expr);
  }
}

// `||` is an empty parameter list where an operand is expected and the logical operator after one,
// which the first and last rows set apart. `move`, `async` and `static` leave no trace in the
// dump, so only the printed tokens prove that they were kept. A return type appears as a bare type
// just before the body.
const Case kClosures[] = {
    {"|| 1", "(ExprClosure (ExprLit 1))"},
    {"|x| x + 1", "(ExprClosure (PatIdent x) (ExprBinary (ExprPath x) + (ExprLit 1)))"},
    {"move |a: &'a T, (b, c): (u8, u8)| -> u8 { a }",
     "(ExprClosure (PatType (PatIdent a) (TypeReference 'a (TypePath T))) (PatType (PatTuple "
     "(PatIdent b) (PatIdent c)) (TypeTuple (TypePath u8) (TypePath u8))) (TypePath u8) "
     "(ExprBlock (Block (StmtExpr (ExprPath a)))))"},
    {"async move |x| x", "(ExprClosure (PatIdent x) (ExprPath x))"},
    {"static || {}", "(ExprClosure (ExprBlock (Block)))"},
    {"for<'a> |x: &'a u8| *x",
     "(ExprClosure (BoundLifetimes (LifetimeParam 'a)) (PatType (PatIdent x) (TypeReference 'a "
     "(TypePath u8))) (ExprUnary * (ExprPath x)))"},
    {"|#[a] mut x, &y, _| ()",
     "(ExprClosure (PatIdent (Attribute a (AttrArgs {})) x) (PatReference (PatIdent y)) (PatWild) "
     "(ExprTuple))"},
    {"a || b", "(ExprBinary (ExprPath a) || (ExprPath b))"},
};

TEST(ExprParse, Closures) {
  for (const Case& c : kClosures) {
    check_round_trip(c, parse_expr);
  }
}

// A `;` right after an expression belongs to that statement, and a further one is a StmtEmpty: `{
// ; x;; }` gives empty, `x`, empty. The dump does not show whether a statement had its `;`.
// `union`, `default` and `auto` are not reserved, so the tokens after them decide: `union.x` is a
// field access and `union U { a: u8 }` an item.
const Case kStatements[] = {
    {"{ let x: u8 = 1; x }",
     "(Block (Local (PatType (PatIdent x) (TypePath u8)) (LocalInit (ExprLit 1))) "
     "(StmtExpr (ExprPath x)))"},
    {"{ let Some(x) = y else { return }; }",
     "(Block (Local (PatTupleStruct Some (PatIdent x)) (LocalInit (ExprPath y) (LocalElse "
     "(ExprBlock (Block (StmtExpr (ExprReturn))))))))"},
    {"{ let (a, b); }", "(Block (Local (PatTuple (PatIdent a) (PatIdent b))))"},
    // A block-like statement is not continued by a binary operator...
    {"{ match x {} - 1 }",
     "(Block (StmtExpr (ExprMatch (ExprPath x))) (StmtExpr (ExprUnary - (ExprLit 1))))"},
    {"{ if a {} else {} [1] }",
     "(Block (StmtExpr (ExprIf (ExprPath a) (Block) (ElseBranch (ExprBlock (Block))))) "
     "(StmtExpr (ExprArray (ExprLit 1))))"},
    {"{ {} (a) }", "(Block (StmtExpr (ExprBlock (Block))) (StmtExpr (ExprParen (ExprPath a))))"},
    // ...but a method call or `?` continues it.
    {"{ match x {}.len() - 1 }",
     "(Block (StmtExpr (ExprBinary (ExprMethodCall (ExprMatch (ExprPath x)) len) - (ExprLit 1))))"},
    {"{ unsafe { f() }? }",
     "(Block (StmtExpr (ExprTry (ExprUnsafe (Block (StmtExpr (ExprCall (ExprPath f))))))))"},
    {"{ loop {} while a {} for x in y {} 'l: {} }",
     "(Block (StmtExpr (ExprLoop (Block))) (StmtExpr (ExprWhile (ExprPath a) (Block))) "
     "(StmtExpr (ExprForLoop (PatIdent x) (ExprPath y) (Block))) (StmtExpr (ExprBlock (Label 'l) "
     "(Block))))"},
    {"{ m! {} m!(); n![x] }",
     "(Block (StmtMacro (Macro m {})) (StmtMacro (Macro m {})) (StmtMacro (Macro n {x})))"},
    {"{ m! {}.f() }", "(Block (StmtExpr (ExprMethodCall (ExprMacro (Macro m {})) f)))"},
    {"{ ; x;; }", "(Block (StmtEmpty) (StmtExpr (ExprPath x)) (StmtEmpty))"},
    {"{ #![allow(x)] #[a] let x = 1; #[b] x = 2; }",
     "(Block (Attribute allow (AttrArgs {x})) (Local (Attribute a (AttrArgs {})) (PatIdent x) "
     "(LocalInit (ExprLit 1))) (StmtExpr (ExprAssign (ExprPath (Attribute b (AttrArgs {})) x) "
     "(ExprLit 2))))"},
    {"{ _ = f(); async {}; static || {}; const { 1 } }",
     "(Block (StmtExpr (ExprAssign (ExprInfer) (ExprCall (ExprPath f)))) (StmtExpr (ExprAsync "
     "(Block))) (StmtExpr (ExprClosure (ExprBlock (Block)))) (StmtExpr (ExprConst (Block "
     "(StmtExpr (ExprLit 1))))))"},
    {"{ union.x; union U { a: u8 } default::f(); auto trait T {} }",
     "(Block (StmtExpr (ExprField (ExprPath union) x)) (StmtItem {union U { a : u8 }}) "
     "(StmtExpr (ExprCall (ExprPath default f))) (StmtItem {auto trait T { }}))"},
};

TEST(StmtParse, Blocks) {
  for (const Case& c : kStatements) {
    check_round_trip(c, parse_block_expr);
  }
}

// Items inside blocks are taken whole, up to their closing brace group or
// `;`, wherever generic arguments, arrows or groups hold braces.
const Case kItems[] = {
    {"{ fn f<T: Tr<{ N }>>() -> [u8; { 1 }] where T: X<{ 2 }> { 1 } 0 }",
     "(Block (StmtItem {fn f < T : Tr < { N } >> ( ) -> [ u8 ; { 1 } ] where T : X < { 2 } > { "
     "1 }}) (StmtExpr (ExprLit 0)))"},
    {"{ struct S<T>(T) where T: Fn() -> u8; 0 }",
     "(Block (StmtItem {struct S < T > ( T ) where T : Fn ( ) -> u8 ;}) (StmtExpr (ExprLit 0)))"},
    {"{ #[derive(X)] pub(crate) enum E { A = 1 } }",
     "(Block (StmtItem (Attribute derive (AttrArgs {X})) {pub ( crate ) enum E { A = 1 }}))"},
    {"{ const N: S = S { a: 1 }; static mut M: u8 = 0; const _: () = {}; }",
     "(Block (StmtItem {const N : S = S { a : 1 } ;}) (StmtItem {static mut M : u8 = 0 ;}) "
     "(StmtItem {const _ : ( ) = { } ;}))"},
    {"{ use a::{b, c}; type A<T> = B<{ T }>; extern crate core; }",
     "(Block (StmtItem {use a :: { b , c } ;}) (StmtItem {type A < T > = B < { T } >;}) "
     "(StmtItem {extern crate core ;}))"},
    {"{ impl<T> Tr for S<T> where [(); 1]: {} unsafe impl Send for S {} }",
     "(Block (StmtItem {impl < T > Tr for S < T > where [ ( ) ; 1 ] : { }}) "
     "(StmtItem {unsafe impl Send for S { }}))"},
    {"{ extern \"C\" { fn f(); } unsafe extern \"C\" fn g() {} const unsafe fn h() {} }",
     "(Block (StmtItem {extern \"C\" { fn f ( ) ; }}) (StmtItem {unsafe extern \"C\" fn g ( ) { "
     "}}) "
     "(StmtItem {const unsafe fn h ( ) { }}))"},
    {"{ async fn f() {} mod m; mod n {} trait T = A + B; trait U {} }",
     "(Block (StmtItem {async fn f ( ) { }}) (StmtItem {mod m ;}) (StmtItem {mod n { }}) "
     "(StmtItem {trait T = A + B ;}) (StmtItem {trait U { }}))"},
    {"{ macro_rules! m { () => {} } macro_rules! n (() => {}); x }",
     "(Block (StmtItem {macro_rules ! m { ( ) => { } }}) (StmtItem {macro_rules ! n ( ( ) => { } ) "
     ";}) "
     "(StmtExpr (ExprPath x)))"},
};

// In the first row the braces of `{ N }`, `{ 1 }` and `{ 2 }` belong to the signature, and only
// the fourth group is the body. Stopping at an earlier one, or running past the body, would change
// the statement list, in which the final `0` must stand alone.
TEST(StmtParse, ItemsInBlocks) {
  for (const Case& c : kItems) {
    check_round_trip(c, parse_block_expr);
  }
}

// A lone name is a PatIdent even if it looks like a constant, as `None` does, because syntax
// cannot tell the two apart; as a range bound, `X` becomes a PatPath. The sign of `-1` is not in
// the dump. `(x)` is a PatParen but `(..)` is a tuple, although neither has a comma.
const Case kPatterns[] = {
    {"-1..=2", "(PatRange (PatLit 1) ..= (PatLit 2))"},
    {"'a'..='z'", "(PatRange (PatLit 'a') ..= (PatLit 'z'))"},
    {"..=9", "(PatRange ..= (PatLit 9))"},
    {"5..", "(PatRange (PatLit 5) ..)"},
    {"1..5", "(PatRange (PatLit 1) .. (PatLit 5))"},
    {"1...2", "(PatRange (PatLit 1) ... (PatLit 2))"},
    {"a::B..=<T as Tr>::C", "(PatRange (PatPath a B) ..= (PatPath (QSelf (TypePath T)) Tr C))"},
    {"const { 1 }..=X",
     "(PatRange (PatConst (ExprConst (Block (StmtExpr (ExprLit 1))))) ..= (PatPath X))"},
    {"| Some(x @ 1..) | None",
     "(PatOr (PatTupleStruct Some (PatIdent x (PatRange (PatLit 1) ..))) (PatIdent None))"},
    {"[first, .., last]", "(PatSlice (PatIdent first) (PatRest) (PatIdent last))"},
    {"[a, rest @ ..]", "(PatSlice (PatIdent a) (PatIdent rest (PatRest)))"},
    {"S { a, ref mut b, c: 1 | 2, 0: d, .. }",
     "(PatStruct S (FieldPat a (PatIdent a)) (FieldPat b (PatIdent b)) (FieldPat c (PatOr "
     "(PatLit 1) (PatLit 2))) (FieldPat 0 (PatIdent d)) (PatRest))"},
    {"&mut (a, _)", "(PatReference (PatTuple (PatIdent a) (PatWild)))"},
    {"&&x", "(PatReference (PatReference (PatIdent x)))"},
    {"<T as Tr>::C", "(PatPath (QSelf (TypePath T)) Tr C)"},
    {"m!(x)", "(PatMacro (Macro m {x}))"},
    {"(x)", "(PatParen (PatIdent x))"},
    {"(x,)", "(PatTuple (PatIdent x))"},
    {"(..)", "(PatTuple (PatRest))"},
    {"ref x @ Some(_)", "(PatIdent x (PatTupleStruct Some (PatWild)))"},
    {"\"s\"", "(PatLit \"s\")"},
    {"false", "(PatLit false)"},
    {"S(0, ..)", "(PatTupleStruct S (PatLit 0) (PatRest))"},
    {"Self { x }", "(PatStruct Self (FieldPat x (PatIdent x)))"},
    {"E::V::<T> { 0: x }",
     "(PatStruct E V (AngleBracketedGenericArguments (TypePath T)) (FieldPat 0 (PatIdent x)))"},
    {"mut self", "(PatIdent self)"},
};

TEST(PatParse, Table) {
  for (const Case& c : kPatterns) {
    check_round_trip(c, parse_pat_multi);
  }
}

// parse_expr stops where the expression ends; the rest stays.
TEST(ExprParse, ExactlyBounded) {
  struct Bound {
    const char* text;
    const char* expr;
    const char* rest;
  };
  // The `if` row is taken whole, `- 1` included, because parse_expr reads it as an expression; at
  // the start of a statement a block-like form ends before the operator, as `{ match x {} - 1 }`
  // in kStatements shows.
  const Bound kBounds[] = {
      {"a + b, c", "a + b", ", c"},
      {"x; y", "x", "; y"},
      {"S { a } c", "S { a }", "c"},
      {"|x| x + 1, 2", "| x | x + 1", ", 2"},
      {"1 => 2", "1", "=> 2"},
      {"a.. , b", "a ..", ", b"},
      {"if a { b } else { c } - 1", "if a { b } else { c } - 1", ""},
  };
  for (const Bound& b : kBounds) {
    SCOPED_TRACE(b.text);
    LexedSource src = lex_ok(b.text);
    // The stream is driven by hand here, since parse_all is for text that one parser uses up and
    // these rows leave tokens over.
    ParseStream in(src.tokens);
    auto r = parse_expr(in);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(to_text(printed(r.value())), b.expr);
    TokenStream rest;
    in.take_rest(rest);
    EXPECT_EQ(to_text(rest), b.rest);
  }
}

// Apart from literals, a leading minus and a plain name, an expression has to stand in braces;
// `(1)` is refused in kFaults. Here `-1` is an ExprUnary, unlike in a pattern.
const Case kConstArguments[] = {
    {"3", "(ExprLit 3)"},
    {"-1", "(ExprUnary - (ExprLit 1))"},
    {"N", "(ExprPath N)"},
    {"true", "(ExprLit true)"},
    {"{ N + 1 }", "(ExprBlock (Block (StmtExpr (ExprBinary (ExprPath N) + (ExprLit 1)))))"},
};

TEST(ExprParse, ConstArguments) {
  for (const Case& c : kConstArguments) {
    check_round_trip(c, parse_const_argument);
  }
}

// Types holding expressions: parsed whole, printed back.
const Case kTypesWithExpressions[] = {
    {"[T; LEN]", "(TypeArray (TypePath T) (ExprPath LEN))"},
    {"[u8; { 'a: loop { break 'a 3 } }]",
     "(TypeArray (TypePath u8) (ExprBlock (Block (StmtExpr (ExprLoop (Label 'a) (Block "
     "(StmtExpr (ExprBreak 'a (ExprLit 3)))))))))"},
    {"Foo<{ N + 1 }, 3>",
     "(TypePath Foo (AngleBracketedGenericArguments (ExprBlock (Block (StmtExpr (ExprBinary "
     "(ExprPath N) + (ExprLit 1))))) (ExprLit 3)))"},
};

TEST(ExprParse, InsideTypes) {
  for (const Case& c : kTypesWithExpressions) {
    check_round_trip(c, parse_type);
  }
}

// Records the lifetimes and type paths the walk reaches, in order.
struct Recorder {
  std::vector<std::string> seen;
  void visit(const Lifetime& lt) { seen.push_back("'" + lt.ident.text); }
  // Joins the segment names only, so generic arguments are not part of the recorded name.
  void visit(const TypePath& tp) {
    std::string name;
    for (const PathSegment& seg : tp.path.segments.values) {
      name += (name.empty() ? "" : "::") + seg.ident.text;
    }
    seen.push_back(name);
    // Walking on after the push puts an outer type before what it holds: `Foo<{ size_of::<&'f T>()
    // }>` is recorded as `Foo 'f T`.
    walk_fields(*this, tp);
  }
};

auto joined(const std::vector<std::string>& v) -> std::string {
  std::string out;
  for (const std::string& s : v) {
    out += (out.empty() ? "" : " ") + s;
  }
  return out;
}

TEST(ExprWalk, ReachInsideTypes) {
  struct Reach {
    const char* type;
    const char* seen;
  };
  // Type paths count but expression paths do not: `T::N + <[V]>::LEN` adds only `V`, which stands
  // in type position. Labels are lifetimes too, so `'a` is seen once where it is declared and
  // again at its `break` or `continue`. Macro arguments stay plain tokens, so nothing inside
  // `m!(T, &'a u8)` is reached and the one `u8` recorded is the array's element type.
  const Reach kReach[] = {
      {"[u8; N]", "u8"},
      {"[T; size_of::<T>()]", "T T"},
      {"[u8; { 'a: loop { break 'a 3 } }]", "u8 'a 'a"},
      {"[u8; { 'a: loop { continue 'a; } }]", "u8 'a 'a"},
      {"[u8; <T as Tr<'x>>::N]", "u8 T 'x"},
      {"[u8; T::N + <[V]>::LEN]", "u8 V"},
      {"[u8; (|a: &'c U, b| -> W { 0 })(1, 2)]", "u8 'c U W"},
      {"[u8; { let x: &'b T = y; 0 }]", "u8 'b T"},
      {"[u8; x as usize * S::<'d> { f: 1 }.f]", "u8 usize 'd"},
      {"[u8; m!(T, &'a u8)]", "u8"},
      {"[u8; match v { X::<A> { .. } | <B>::C => 1, _ => 2 }]", "u8 A B"},
      {"[u8; f::<'e, { g::<H>() }>()]", "u8 'e H"},
      {"Foo<{ size_of::<&'f T>() }>", "Foo 'f T"},
      {"[u8; if let Some(x) = y.get::<Z>() { 1 } else { 2 }]", "u8 Z"},
      {"[u8; { 'o: for _ in 0..1 { break 'o; } 3 }]", "u8 'o 'o"},
  };
  for (const Reach& r : kReach) {
    SCOPED_TRACE(r.type);
    LexedSource src = lex_ok(r.type);
    auto ty = parse_all(src.tokens, parse_type);
    ASSERT_TRUE(ty.ok()) << ty.error().message;
    Recorder rec;
    walk(rec, std::as_const(ty.value()));
    EXPECT_EQ(joined(rec.seen), r.seen);
  }
}

// A rebuilding walk: every lifetime becomes `'vl`, the type path `T`
// becomes `U`; expression paths named `T` stay.
struct Rewriter {
  void visit(Lifetime& lt) { lt.ident.text = "vl"; }
  void visit(TypePath& tp) {
    // Renames only a bare `T`, with no qualifier, further segment or arguments, and can return at
    // once because nothing is left below it to visit. Other paths are walked, so a `T` among their
    // arguments is still found.
    if (!tp.qself && tp.path.segments.size() == 1 && tp.path.segments.values[0].ident.text == "T" &&
        tp.path.segments.values[0].arguments.is_none()) {
      tp.path.segments.values[0].ident.text = "U";
      return;
    }
    walk_fields(*this, tp);
  }
};

TEST(ExprWalk, Rebuilds) {
  const char* text =
      "[T; { let x: &'a T = loop { break 'a T; }; size_of::<T>() + <T as Tr>::N + T }]";
  LexedSource src = lex_ok(text);
  auto ty = parse_all(src.tokens, parse_type);
  ASSERT_TRUE(ty.ok()) << ty.error().message;
  // The rewrite works on a copy; the last check prints the original again and would fail if the
  // two trees shared nodes.
  Type copy = ty.value();
  Rewriter rw;
  walk(rw, copy);
  // `'a` changes both in the reference and in `break 'a`. The `T` after `break` and the one at the
  // end are expressions and stay, while the one in `<T as Tr>::N` is a type and becomes `U`.
  EXPECT_EQ(to_text(printed(copy)),
            "[ U ; { let x : & 'vl U = loop { break 'vl T ; } ; size_of :: < U > ( ) + < U as Tr > "
            ":: N + T } ]");
  EXPECT_TRUE(same_tokens(printed(ty.value()), src.tokens));
}

using ParseFn = Status (*)(ParseStream&);

// Gives parsers with different result types one signature by dropping the value, so that Fault
// rows can mix them in a single table.
template <auto Parse>
auto status_of(ParseStream& in) -> Status {
  auto r = Parse(in);
  if (!r.ok()) {
    return std::move(r).error();
  }
  // A parser may stop before the end without an error, as ExactlyBounded shows, so leftover tokens
  // are made to count as a failure here.
  return in.expect_end();
}

// `start` and `end` are the spans of the first and last token at fault, written as line:column
// from 1 with the end column exclusive. The second `<` of `a < b < c` is the seventh character,
// hence `1:7..1:8`.
struct Fault {
  ParseFn parse;
  const char* text;
  const char* message;
  const char* start;
  const char* end;
};

constexpr ParseFn kExpr = status_of<parse_expr>;
constexpr ParseFn kBlock = status_of<parse_block>;
constexpr ParseFn kPat = status_of<parse_pat_multi>;
constexpr ParseFn kConst = status_of<parse_const_argument>;

// An operator of two characters is reported at its first one: `!=` in `a == b != c` gives
// `1:8..1:9`. Input that ends inside a group is reported at the closing delimiter, column 4 in
// `(x.)`, but at the end of the whole text no token is left and the span is the call site, as for
// `a +`. The `break 'a: loop {}` row is one whose two spans differ: it runs from the label to the
// colon.
const Fault kFaults[] = {
    {kExpr, "a < b < c", "comparison operators cannot be chained", "1:7..1:8", "1:7..1:8"},
    {kExpr, "a == b != c", "comparison operators cannot be chained", "1:8..1:9", "1:8..1:9"},
    {kExpr, "x as u8.f()", "casts cannot be followed by a method call", "1:8..1:9", "1:8..1:9"},
    {kExpr, "x as u8[0]", "casts cannot be followed by indexing", "1:8..1:9", "1:8..1:9"},
    {kExpr, "x as u8?", "casts cannot be followed by `?`", "1:8..1:9", "1:8..1:9"},
    {kExpr, "[1 2]", "expected `,` or `;`", "1:4..1:5", "1:4..1:5"},
    {kExpr, "f(a b)", "expected `,`", "1:5..1:6", "1:5..1:6"},
    {kExpr, "(x.)", "unexpected end of input, expected identifier or integer", "1:4..1:5",
     "1:4..1:5"},
    {kExpr, "x.0u8", "expected unsuffixed integer", "1:3..1:6", "1:3..1:6"},
    {kExpr, "x.1e3", "expected unsuffixed integer", "1:3..1:6", "1:3..1:6"},
    {kExpr, "'a: x", "expected loop or block expression", "1:5..1:6", "1:5..1:6"},
    {kExpr, "loop { break 'a: loop {} }", "parentheses required", "1:14..1:16", "1:16..1:17"},
    {kExpr, "if x {} else y", "expected `if` or curly braces", "1:14..1:15", "1:14..1:15"},
    {kExpr, "if S { a: 1 } {}", "unexpected token, expected `;`", "1:9..1:10", "1:9..1:10"},
    {kExpr, "match x { A => b c }", "expected `,`", "1:18..1:19", "1:18..1:19"},
    {kExpr, "match x { _ => {} - 1 }", "unexpected end of input, expected `=>`", "1:23..1:24",
     "1:23..1:24"},
    {kExpr, "S { a: 1, ..b, }", "unexpected token", "1:14..1:15", "1:14..1:15"},
    {kExpr, "|x| -> u8 x", "expected curly braces", "1:11..1:12", "1:11..1:12"},
    {kExpr, "+ 1", "expected expression", "1:1..1:2", "1:1..1:2"},
    {kExpr, "a +", "unexpected end of input, expected expression", "call_site", "call_site"},
    {kBlock, "{ a b }", "unexpected token, expected `;`", "1:5..1:6", "1:5..1:6"},
    {kBlock, "{ m!() x }", "unexpected token, expected `;`", "1:8..1:9", "1:8..1:9"},
    {kBlock, "{ let x = 1 }", "unexpected end of input, expected `;`", "1:13..1:14", "1:13..1:14"},
    {kBlock, "{ let x = if a { b } else { c } else { d }; }", "expected `;`", "1:33..1:37",
     "1:33..1:37"},
    {kBlock, "{ fn f() }", "unexpected end of input, expected `;` or curly braces", "1:10..1:11",
     "1:10..1:11"},
    {kPat, "1..=", "unexpected end of input, expected range upper bound", "call_site", "call_site"},
    {kPat, "+",
     "expected one of: identifier, `::`, `<`, `_`, literal, `const`, `ref`, `mut`, `&`, "
     "parentheses, square brackets, `..`",
     "1:1..1:2", "1:1..1:2"},
    {kPat, "S { a, .., }", "unexpected token", "1:10..1:11", "1:10..1:11"},
    {kConst, "(1)", "expected one of: literal, identifier, curly braces", "1:1..1:2", "1:1..1:2"},
};

TEST(ExprParse, Faults) {
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.text);
    LexedSource src = lex_ok(f.text);
    ParseStream in(src.tokens);
    Status st = f.parse(in);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().message, f.message);
    EXPECT_EQ(span_text(src, st.error().start), f.start);
    EXPECT_EQ(span_text(src, st.error().end), f.end);
  }
}

auto repeated(std::string_view part, size_t n) -> std::string {
  std::string out;
  out.reserve(part.size() * n);
  for (size_t i = 0; i < n; ++i) {
    out += part;
  }
  return out;
}

// Deep input gives the nesting fault, never a crash; the tree of
// moderately deep input prints back whole.
TEST(ExprParse, DeepNesting) {
  // Far beyond the 1024 levels named in the message, so each row must be refused. The rows are not
  // all nested brackets: `1 + 1 + ...` and `x.f().f()...` look flat but add a tree level with each
  // step, so the limit has to cover chains as well as delimiters.
  const size_t n = 100000;
  const std::string kDeep[] = {
      repeated("(", n) + "1" + repeated(")", n),
      repeated("-", n) + "1",
      repeated("!", n) + "1",
      repeated("& ", n) + "x",
      "1" + repeated(" + 1", n),
      "x" + repeated(".f()", n),
      "x" + repeated("?", n),
      repeated("{ ", n) + repeated("} ", n),
      "if a {}" + repeated(" else if a {}", n),
      repeated("|x| ", n) + "x",
      repeated("[", n) + repeated("]", n),
      "match x { _ => " + repeated("match x { _ => ", n) + "1" + repeated(" }", n) + " }",
      "|" + repeated("&", n) + "x| x",
      "{ let " + repeated("(", n) + "x" + repeated(")", n) + " = 1; }",
      "x = " + repeated("a = ", n) + "1",
      repeated("..", n),
  };
  for (const std::string& text : kDeep) {
    // Cuts the trace short, because these texts run to hundreds of thousands of characters.
    SCOPED_TRACE(text.substr(0, 40));
    LexedSource src = lex_ok(text);
    auto r = parse_all(src.tokens, parse_expr);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "nesting too deep: more than 1024 levels");
  }
  // These depths must stay under the limit. With 1024 levels there is room for about five counted
  // levels per parenthesis and two per link of the 500-step chains, so counting more than that for
  // one step would make this part fail.
  const std::string kFine[] = {
      repeated("(", 200) + "1" + repeated(")", 200),
      "1" + repeated(" + 1", 500),
      repeated("- ", 200) + "x",
      "x" + repeated(".0", 500),
  };
  for (const std::string& text : kFine) {
    SCOPED_TRACE(text.substr(0, 40));
    LexedSource src = lex_ok(text);
    auto r = parse_all(src.tokens, parse_expr);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_TRUE(same_tokens(printed(r.value()), src.tokens));
  }
}

// A macro's `$e:expr` arrives in a none-delimited group: it stays one
// operand whatever operators it holds.
TEST(ExprParse, InvisibleGroups) {
  auto sp = [](uint32_t id) { return Span::from_id(id); };
  TokenStream ts;
  // Built token by token because source text has no way to write a group without delimiters. The
  // distinct span ids let same_tokens notice a token that was lost or swapped.
  ts.open(Delim::None, GroupSpans{sp(1), sp(2), sp(3)});
  ts.ident("a", sp(4));
  ts.punct('+', Spacing::Alone, sp(5));
  ts.ident("b", sp(6));
  ts.close();
  ts.punct('*', Spacing::Alone, sp(7));
  ts.literal("2", sp(8));
  auto r = parse_all(ts, parse_expr);
  ASSERT_TRUE(r.ok()) << r.error().message;
  // As plain text, `a + b * 2` would multiply `b` by 2 first. The group keeps the sum together as
  // the left operand, and the ExprGroup node lets printing restore the invisible delimiters with
  // their spans.
  EXPECT_EQ(dump(r.value()),
            "(ExprBinary (ExprGroup (ExprBinary (ExprPath a) + (ExprPath b))) * (ExprLit 2))");
  EXPECT_TRUE(same_tokens(printed(r.value()), ts));

  // A group that goes on as a path is read through: `$m!()`.
  TokenStream mac;
  mac.open(Delim::None, GroupSpans{sp(1), sp(2), sp(3)});
  mac.ident("m", sp(4));
  mac.close();
  mac.punct('!', Spacing::Alone, sp(5));
  mac.open(Delim::Paren, GroupSpans{sp(6), sp(7), sp(8)});
  mac.close();
  auto m = parse_all(mac, parse_expr);
  ASSERT_TRUE(m.ok()) << m.error().message;
  // The dump has no ExprGroup: the group's `m` became the macro's path. Only the tree is checked
  // here, not what it prints.
  EXPECT_EQ(dump(m.value()), "(ExprMacro (Macro m {}))");
}

}  // namespace
}  // namespace vl
