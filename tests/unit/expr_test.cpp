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
  ASSERT_TRUE(r.ok()) << r.error().message << " at " << span_text(src, r.error().start);
  EXPECT_EQ(dump(r.value()), c.dump);
  TokenStream out = printed(r.value());
  EXPECT_TRUE(same_tokens(out, src.tokens)) << to_text(out);
  auto again = parse_all(out, parse);
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_EQ(dump(again.value()), c.dump);
}

auto parse_block_expr(ParseStream& in) -> Parsed<Block> { return parse_block(in); }

const Case kOperators[] = {
    {"a + b * c", "(ExprBinary (ExprPath a) + (ExprBinary (ExprPath b) * (ExprPath c)))"},
    {"a - b - c", "(ExprBinary (ExprBinary (ExprPath a) - (ExprPath b)) - (ExprPath c))"},
    {"a = b = c", "(ExprAssign (ExprPath a) (ExprAssign (ExprPath b) (ExprPath c)))"},
    {"a += b -= c",
     "(ExprBinary (ExprPath a) += (ExprBinary (ExprPath b) -= (ExprPath c)))"},
    {"x <<= 1 >> 2", "(ExprBinary (ExprPath x) <<= (ExprBinary (ExprLit 1) >> (ExprLit 2)))"},
    {"a || b && c == d | e ^ f & g << h + i * j as u8",
     "(ExprBinary (ExprPath a) || (ExprBinary (ExprPath b) && (ExprBinary (ExprPath c) == "
     "(ExprBinary (ExprPath d) | (ExprBinary (ExprPath e) ^ (ExprBinary (ExprPath f) & "
     "(ExprBinary (ExprPath g) << (ExprBinary (ExprPath h) + (ExprBinary (ExprPath i) * "
     "(ExprCast (ExprPath j) (TypePath u8)))))))))))"},
    {"a < b && c >= d", "(ExprBinary (ExprBinary (ExprPath a) < (ExprPath b)) && "
                         "(ExprBinary (ExprPath c) >= (ExprPath d)))"},
    {"-x as i8 as u8", "(ExprCast (ExprCast (ExprUnary - (ExprPath x)) (TypePath i8)) (TypePath u8))"},
    {"!*&&mut x", "(ExprUnary ! (ExprUnary * (ExprReference (ExprReference (ExprPath x)))))"},
    {"&raw const p", "(ExprRawAddr (ExprPath p))"},
    {"&raw mut *p", "(ExprRawAddr (ExprUnary * (ExprPath p)))"},
    {"&raw", "(ExprReference (ExprPath raw))"},
    {"a..b", "(ExprRange (ExprPath a) .. (ExprPath b))"},
    {"..", "(ExprRange ..)"},
    {"a..", "(ExprRange (ExprPath a) ..)"},
    {"..=n + 1", "(ExprRange ..= (ExprBinary (ExprPath n) + (ExprLit 1)))"},
    {"x = a..b || c", "(ExprAssign (ExprPath x) (ExprRange (ExprPath a) .. "
                      "(ExprBinary (ExprPath b) || (ExprPath c))))"},
    {"a == (b == c)", "(ExprBinary (ExprPath a) == (ExprParen (ExprBinary (ExprPath b) == (ExprPath c))))"},
    {"x - -1", "(ExprBinary (ExprPath x) - (ExprUnary - (ExprLit 1)))"},
    {"(a as *const u8) < b",
     "(ExprBinary (ExprParen (ExprCast (ExprPath a) (TypePtr (TypePath u8)))) < (ExprPath b))"},
};

TEST(ExprParse, OperatorsAndPrecedence) {
  for (const Case& c : kOperators) {
    check_round_trip(c, parse_expr);
  }
}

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

const Case kAtoms[] = {
    {"size_of::<T>()", "(ExprCall (ExprPath size_of (AngleBracketedGenericArguments (TypePath T))))"},
    {"<T as Tr<'a>>::N",
     "(ExprPath (QSelf (TypePath T)) Tr (AngleBracketedGenericArguments 'a) N)"},
    {"<[u8]>::len", "(ExprPath (QSelf (TypeSlice (TypePath u8))) len)"},
    {"::std::mem::size_of::<u8>", "(ExprPath std mem size_of (AngleBracketedGenericArguments (TypePath u8)))"},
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
    {"<S as Tr>::Out { x }", "(ExprStruct (QSelf (TypePath S)) Tr Out (FieldValue x (ExprPath x)))"},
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

const Case kControlFlow[] = {
    {"{ 'a: loop { break 'a 3 } }",
     "(ExprBlock (Block (StmtExpr (ExprLoop (Label 'a) (Block (StmtExpr (ExprBreak 'a (ExprLit 3))))))))"},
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
     "(ExprMatch (ExprPath x) (Attribute a (AttrArgs {})) (Arm (PatOr (PatIdent A)) (ExprPath b)))"},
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

}  // namespace
}  // namespace vl
