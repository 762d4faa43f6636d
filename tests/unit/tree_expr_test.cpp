// The flat tree's expressions, patterns, statements and blocks: the dump of
// what the parser builds, printing that gives the input back token for token
// (spacing and spans included), faults with their messages and both span
// ends, and the forms that print otherwise than their input.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/lex.h"
#include "tree/dump.h"
#include "tree/expr_grammar.h"
#include "tree/print.h"
#include "unit/tree_support.h"

namespace vl {
namespace {

using test::lex_ok;
using test::print_back_difference;
using test::span_text;

// Chooses the parser a table row goes through; `parse_entry` holds the mapping. The choice matters
// because the same text can read differently: `-1` is a unary node under `Expr` and a single
// signed literal under `Pat`, and `(1)` is refused under `Const`. A value added here needs its own
// case in `parse_entry`, whose closing return reports success without having read a token.
enum class Entry : uint8_t { Expr, Block, Pat, Const, Type };

// The flat tree's parse and print of an input, or its fault.
struct Result {
  // False until a parse has succeeded, so a result that was never filled in reads as a failure.
  // The other members split on it: `printed` and `dump` are filled on success, `error` on a fault.
  bool ok = false;
  // Printed tokens of the top-level nodes one after another, with the spans the printer gave them;
  // empty after a fault.
  TokenStream printed;
  // Taken out of the parser's status, and worth reading only when `ok` is false.
  SpannedError error;
  std::string dump;
};

// Forwards the parser to one grammar function and hands its status straight back. `run` wraps this
// in a lambda, so `parse_tree` gets the same callable type for the five entries. Leftover tokens
// are not looked at here; that a trailing one is a fault shows in the table row `return; `.
auto parse_entry(Parser& p, Entry entry) -> Status {
  switch (entry) {
    case Entry::Expr:
      return parse_expr(p);
    case Entry::Block:
      return parse_block(p);
    case Entry::Pat:
      // The entry that takes alternatives at the top level: `1 | 2 | 3` gives one `PatOr`, and a
      // leading bar, as in `| Some(x @ 1..) | None`, is accepted as well.
      return parse_pat_multi(p);
    case Entry::Const:
      // Narrower than an expression: a literal with or without a minus, a name, or a braced block.
      // `-1` and `{ N + 1 }` pass, while `(1)` faults with the list of what may stand here.
      return parse_const_argument(p);
    case Entry::Type:
      return parse_type(p);
  }
  // The switch returns for the five named values, so this is reached just for a value outside
  // them; it keeps a result on every path out of the function.
  return ok_status();
}

// Parses, prints and dumps in one go, so a row's checks start from the same tree. The tree belongs
// to the caller and outlives the call, because tests go on to read node kinds and payloads from
// it, compare it with the printed tokens, or print it a second time with a substitution. On a
// fault the result carries the error and no output, and the tests then leave the tree alone.
auto run(const TokenStream& input, Entry entry, Tree& tree) -> Result {
  Result out;
  // The lambda copies `entry` and receives the parser that `parse_tree` has set up over `input`;
  // the nodes go into the tree passed in.
  Status s = parse_tree(input, tree, [entry](Parser& p) { return parse_entry(p, entry); });
  out.ok = s.ok();
  // A fault leaves before printing and dumping, so a tree whose building stopped half way is not
  // walked.
  if (!s.ok()) {
    out.error = s.take_error();
    return out;
  }
  // Steps over whole subtrees: `tree.end(n)` is the id just past `n` and its descendants, and
  // `print` handles those descendants itself. Counting up by one instead would print an operand
  // once inside its expression and again on its own. An input read as a single root takes one
  // pass.
  for (NodeId n = 0; n < tree.size(); n = tree.end(n)) {
    print(tree, n, out.printed);
  }
  // The text shows the nesting but not the operators, so `a + b` and `a - b` dump alike, and the
  // printed tokens or the payload tests have to tell them apart.
  out.dump = dump(tree);
  return out;
}

// The printed stream as text, each joined punctuation marked with `~`
// after it: `a & ~& b`.
auto spaced_text(const TokenStream& ts) -> std::string {
  // Rendering that keeps spacing visible, so that a lost or added join shows up in a comparison.
  // Tokens are parted by one space, and a joined mark gets `~` directly behind it: a path
  // separator comes out as `:~ :`, and the lifetime `'vl` as `'~ vl`, since its quote is a joined
  // mark followed by a name.
  std::string out;
  for (uint32_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts[i];
    // Puts the space in front of a token once something has been written, so the text has no
    // leading or trailing blank to allow for in the tables.
    if (!out.empty()) {
      out += ' ';
    }
    switch (t.kind) {
      case TokenKind::Punct:
        // A punctuation token holds one character in `ch` and no longer text, so an operator such
        // as `::` arrives as two tokens and the spacing marks show that they belong together.
        out += static_cast<char>(t.ch);
        if (t.spacing == Spacing::Joint) {
          out += '~';
        }
        break;
      case TokenKind::Open:
        // A delimiter other than the three visible ones comes out as `<<`, and as `>>` at the
        // close. That cannot be confused with a shift operator, whose two characters are separate
        // tokens and would read `<~ <`.
        out += t.delim == Delim::Paren     ? "("
               : t.delim == Delim::Bracket ? "["
               : t.delim == Delim::Brace   ? "{"
                                           : "<<";
        break;
      case TokenKind::Close:
        // Mirrors the opening branch; the closing record names its own delimiter, so no stack of
        // open groups is needed.
        out += t.delim == Delim::Paren     ? ")"
               : t.delim == Delim::Bracket ? "]"
               : t.delim == Delim::Brace   ? "}"
                                           : ">>";
        break;
      default:
        // Names and literals end up here. Their text is looked up through the stream, which holds
        // it, and not read from the token.
        out += ts.text_of(t);
        break;
    }
  }
  return out;
}

// One table row, filled by position. Leaving out the last member asks for the strict check, that
// printing gives back the input; giving it states a known difference, which `check_case` then
// compares by text and by span. Both kinds also have the exact dump compared.
struct Case {
  Entry entry;
  const char* text;
  // Compared as an exact string, so a changed node name or an added child breaks the rows that
  // show it. Operators, `mut`, `ref` and semicolons do not appear in it; the print-back check is
  // what notices their loss.
  const char* dump;
  // For a form that prints otherwise than its input: the printed tokens as
  // spaced_text gives them, each on its input token's span.
  const char* printed = nullptr;
};

// Checks the dump, and that the tree prints back to its input token for
// token (or prints as the case states).
void check_case(const Case& c) {
  // Adds the input to the message of a failing check below; the rows share these lines, so the
  // line number alone would not say which row broke.
  SCOPED_TRACE(c.text);
  // Kept in scope to the end, because the error position and the span comparison below are looked
  // up in this source.
  LexedSource src = lex_ok(c.text);
  Tree tree;
  Result r = run(src.tokens, c.entry, tree);
  // Fatal within this helper, since the printed tokens and the dump are empty after a fault and
  // the checks below would just add noise. It returns from `check_case` alone, so the loop in the
  // test goes on to the next row, and the message says what the parser reported and where.
  ASSERT_TRUE(r.ok) << r.error.message << " at " << span_text(src, r.error.start);
  EXPECT_EQ(r.dump, c.dump);
  // No difference is stated, so the strict comparison applies. `print_back_difference` answers
  // with text, empty when the printed tokens match the tree's input, so a failure shows that text
  // instead of a bare false.
  if (c.printed == nullptr) {
    EXPECT_EQ(print_back_difference(tree, r.printed), "");
    return;
  }
  // Used by the row `| | ()`: the two bars stand apart in the input but print as one `||`, giving
  // `|~ | ( )`. The token count stays at four, and just the spacing mark of the first bar changes.
  EXPECT_EQ(spaced_text(r.printed), c.printed);
  // Has to hold before the loop, which indexes the printed stream by positions of the input.
  ASSERT_EQ(r.printed.size(), src.tokens.size());
  // Pairs tokens by position, so a stated difference may alter spacing but not add, drop or
  // reorder tokens.
  for (uint32_t i = 0; i < src.tokens.size(); ++i) {
    EXPECT_EQ(r.printed[i].span, src.tokens[i].span) << "token " << i;
  }
}

// Short names for the first column, so that a row's input and dump stand out in the tables. Tests
// whose inputs share one entry also pass them to `run` directly. The same letters occur inside the
// Rust texts, where they are ordinary names and have nothing to do with these constants.
constexpr Entry E = Entry::Expr;
constexpr Entry B = Entry::Block;
constexpr Entry P = Entry::Pat;
constexpr Entry C = Entry::Const;
constexpr Entry T = Entry::Type;

// Nesting in the dump stands for precedence and associativity. `a + b * c` puts the product inside
// the sum; `a - b - c` groups to the left, `a = b = c` and `a += b -= c` to the right. The long
// row from `a || b` to `j as u8` goes up one binding strength per operator, so its ten operators
// nest ten deep on the right, ending in the cast. A range binds looser than `||`: `x = a..b || c`
// keeps `b || c` as the range's end.
const Case kExpressions[] = {
    {E, "a + b * c",
     "(ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprBinary (ExprPath (Path "
     "(PathSegment (Ident b)))) (ExprPath (Path (PathSegment (Ident c))))))"},
    {E, "a - b - c",
     "(ExprBinary (ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprPath (Path "
     "(PathSegment (Ident b))))) (ExprPath (Path (PathSegment (Ident c)))))"},
    {E, "a = b = c",
     "(ExprAssign (ExprPath (Path (PathSegment (Ident a)))) (ExprAssign (ExprPath (Path "
     "(PathSegment (Ident b)))) (ExprPath (Path (PathSegment (Ident c))))))"},
    {E, "a += b -= c",
     "(ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprBinary (ExprPath (Path "
     "(PathSegment (Ident b)))) (ExprPath (Path (PathSegment (Ident c))))))"},
    {E, "x <<= 1 >> 2",
     "(ExprBinary (ExprPath (Path (PathSegment (Ident x)))) (ExprBinary (ExprLit (Lit 1)) (ExprLit "
     "(Lit 2))))"},
    {E, "a || b && c == d | e ^ f & g << h + i * j as u8",
     "(ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprBinary (ExprPath (Path "
     "(PathSegment (Ident b)))) (ExprBinary (ExprPath (Path (PathSegment (Ident c)))) (ExprBinary "
     "(ExprPath (Path (PathSegment (Ident d)))) (ExprBinary (ExprPath (Path (PathSegment (Ident "
     "e)))) (ExprBinary (ExprPath (Path (PathSegment (Ident f)))) (ExprBinary (ExprPath (Path "
     "(PathSegment (Ident g)))) (ExprBinary (ExprPath (Path (PathSegment (Ident h)))) (ExprBinary "
     "(ExprPath (Path (PathSegment (Ident i)))) (ExprCast (ExprPath (Path (PathSegment (Ident "
     "j)))) (TypePath (Path (PathSegment (Ident u8))))))))))))))"},
    {E, "a < b && c >= d",
     "(ExprBinary (ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprPath (Path "
     "(PathSegment (Ident b))))) (ExprBinary (ExprPath (Path (PathSegment (Ident c)))) (ExprPath "
     "(Path (PathSegment (Ident d))))))"},
    {E, "-x as i8 as u8",
     "(ExprCast (ExprCast (ExprUnary (ExprPath (Path (PathSegment (Ident x))))) (TypePath (Path "
     "(PathSegment (Ident i8))))) (TypePath (Path (PathSegment (Ident u8)))))"},
    {E, "!*&&mut x",
     "(ExprUnary (ExprUnary (ExprReference (ExprReference (ExprPath (Path (PathSegment (Ident "
     "x))))))))"},
    {E, "&raw const p", "(ExprRawAddr (ExprPath (Path (PathSegment (Ident p)))))"},
    {E, "&raw mut *p", "(ExprRawAddr (ExprUnary (ExprPath (Path (PathSegment (Ident p))))))"},
    {E, "&raw", "(ExprReference (ExprPath (Path (PathSegment (Ident raw)))))"},
    {E, "a..b",
     "(ExprRange (ExprPath (Path (PathSegment (Ident a)))) (ExprPath (Path (PathSegment (Ident "
     "b)))))"},
    {E, "..", "(ExprRange ..)"},
    {E, "a..", "(ExprRange (ExprPath (Path (PathSegment (Ident a)))))"},
    {E, "..=n + 1",
     "(ExprRange (ExprBinary (ExprPath (Path (PathSegment (Ident n)))) (ExprLit (Lit 1))))"},
    {E, "x = a..b || c",
     "(ExprAssign (ExprPath (Path (PathSegment (Ident x)))) (ExprRange (ExprPath (Path "
     "(PathSegment (Ident a)))) (ExprBinary (ExprPath (Path (PathSegment (Ident b)))) (ExprPath "
     "(Path (PathSegment (Ident c)))))))"},
    {E, "a == (b == c)",
     "(ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprParen (ExprBinary (ExprPath (Path "
     "(PathSegment (Ident b)))) (ExprPath (Path (PathSegment (Ident c)))))))"},
    {E, "x - -1",
     "(ExprBinary (ExprPath (Path (PathSegment (Ident x)))) (ExprUnary (ExprLit (Lit 1))))"},
    {E, "(a as *const u8) < b",
     "(ExprBinary (ExprParen (ExprCast (ExprPath (Path (PathSegment (Ident a)))) (TypePtr "
     "(TypePath (Path (PathSegment (Ident u8))))))) (ExprPath (Path (PathSegment (Ident b)))))"},
    {E, "f(a, b,)(c)",
     "(ExprCall (ExprCall (ExprPath (Path (PathSegment (Ident f)))) (ExprPath (Path (PathSegment "
     "(Ident a)))) (ExprPath (Path (PathSegment (Ident b))))) (ExprPath (Path (PathSegment (Ident "
     "c)))))"},
    {E, "x.f::<T, 3>(1).g()",
     "(ExprMethodCall (ExprMethodCall (ExprPath (Path (PathSegment (Ident x)))) (Ident f) "
     "(AngleArgs (TypePath (Path (PathSegment (Ident T)))) (ConstArg (ExprLit (Lit 3)))) (ExprLit "
     "(Lit 1))) (Ident g))"},
    {E, "t.0 .1",
     "(ExprField (ExprField (ExprPath (Path (PathSegment (Ident t)))) (Member 0)) (Member 1))"},
    {E, "a.b[c]?.await",
     "(ExprAwait (ExprTry (ExprIndex (ExprField (ExprPath (Path (PathSegment (Ident a)))) (Member "
     "(Ident b))) (ExprPath (Path (PathSegment (Ident c)))))))"},
    {E, "*a.b",
     "(ExprUnary (ExprField (ExprPath (Path (PathSegment (Ident a)))) (Member (Ident b))))"},
    {E, "x.r#match",
     "(ExprField (ExprPath (Path (PathSegment (Ident x)))) (Member (Ident r#match)))"},
    {E, "s.0()", "(ExprCall (ExprField (ExprPath (Path (PathSegment (Ident s)))) (Member 0)))"},
    {E, "size_of::<T>()",
     "(ExprCall (ExprPath (Path (PathSegment (Ident size_of) (AngleArgs (TypePath (Path "
     "(PathSegment (Ident T)))))))))"},
    {E, "<T as Tr<'a>>::N",
     "(ExprPath (QSelf (TypePath (Path (PathSegment (Ident T))))) (Path (PathSegment (Ident Tr) "
     "(AngleArgs (Lifetime 'a))) (PathSegment (Ident N))))"},
    {E, "<[u8]>::len",
     "(ExprPath (QSelf (TypeSlice (TypePath (Path (PathSegment (Ident u8)))))) (Path (PathSegment "
     "(Ident len))))"},
    {E, "::std::mem::size_of::<u8>",
     "(ExprPath (Path (PathSegment (Ident std)) (PathSegment (Ident mem)) (PathSegment (Ident "
     "size_of) (AngleArgs (TypePath (Path (PathSegment (Ident u8))))))))"},
    {E, "Self::X", "(ExprPath (Path (PathSegment (Ident Self)) (PathSegment (Ident X))))"},
    {E, "true", "(ExprLit (Lit true))"},
    {E, "b'a'", "(ExprLit (Lit b'a'))"},
    {E, "()", "(ExprTuple ( ))"},
    {E, "(a)", "(ExprParen (ExprPath (Path (PathSegment (Ident a)))))"},
    {E, "(a,)", "(ExprTuple (ExprPath (Path (PathSegment (Ident a)))))"},
    {E, "(a, b)",
     "(ExprTuple (ExprPath (Path (PathSegment (Ident a)))) (ExprPath (Path (PathSegment (Ident "
     "b)))))"},
    {E, "[]", "(ExprArray [ ])"},
    {E, "[1, 2,]", "(ExprArray (ExprLit (Lit 1)) (ExprLit (Lit 2)))"},
    {E, "[0u8; N * 2]",
     "(ExprRepeat (ExprLit (Lit 0u8)) (ExprBinary (ExprPath (Path (PathSegment (Ident N)))) "
     "(ExprLit (Lit 2))))"},
    {E, "S { a: 1, b, 0: c, ..base }",
     "(ExprStruct (Path (PathSegment (Ident S))) (FieldValue (Member (Ident a)) (ExprLit (Lit 1))) "
     "(FieldValue (ExprPath (Path (PathSegment (Ident b))))) (FieldValue (Member 0) (ExprPath "
     "(Path (PathSegment (Ident c))))) (ExprPath (Path (PathSegment (Ident base)))))"},
    {E, "S { .. }", "(ExprStruct (Path (PathSegment (Ident S))))"},
    {E, "<S as Tr>::Out { x }",
     "(ExprStruct (QSelf (TypePath (Path (PathSegment (Ident S))))) (Path (PathSegment (Ident Tr)) "
     "(PathSegment (Ident Out))) (FieldValue (ExprPath (Path (PathSegment (Ident x))))))"},
    {E, "m!(a, 'b)", "(ExprMacro (Macro (Path (PathSegment (Ident m))) (Tokens ( a , 'b ))))"},
    {E, "a::m![x]",
     "(ExprMacro (Macro (Path (PathSegment (Ident a)) (PathSegment (Ident m))) (Tokens [ x ])))"},
    {E, "_", "(ExprInfer _)"},
    {E, "builtin # offset_of(S, f)", "(ExprVerbatim (Tokens builtin # offset_of ( S , f )))"},
    {E, "#[a] x + y",
     "(ExprBinary (ExprPath (Attribute (Path (PathSegment (Ident a)))) (Path (PathSegment (Ident "
     "x)))) (ExprPath (Path (PathSegment (Ident y)))))"},
    {E, "#[a] f()",
     "(ExprCall (Attribute (Path (PathSegment (Ident a)))) (ExprPath (Path (PathSegment (Ident "
     "f)))))"},
    {E, "yield", "(ExprYield yield)"},
    {E, "become f(x)",
     "(ExprBecome (ExprCall (ExprPath (Path (PathSegment (Ident f)))) (ExprPath (Path (PathSegment "
     "(Ident x))))))"},
    {E, "{ 'a: loop { break 'a 3 } }",
     "(ExprBlock (Block (StmtExpr (ExprLoop (Label (Lifetime 'a)) (Block (StmtExpr (ExprBreak "
     "(Lifetime 'a) (ExprLit (Lit 3)))))))))"},
    {E, "'b: { 1 }", "(ExprBlock (Label (Lifetime 'b)) (Block (StmtExpr (ExprLit (Lit 1)))))"},
    {E, "unsafe { f() }",
     "(ExprUnsafe (Block (StmtExpr (ExprCall (ExprPath (Path (PathSegment (Ident f))))))))"},
    {E, "const { N }", "(ExprConst (Block (StmtExpr (ExprPath (Path (PathSegment (Ident N)))))))"},
    {E, "async move { x }",
     "(ExprAsync (Block (StmtExpr (ExprPath (Path (PathSegment (Ident x)))))))"},
    {E, "async { }", "(ExprAsync (Block { }))"},
    {E, "try { x? }",
     "(ExprTryBlock (Block (StmtExpr (ExprTry (ExprPath (Path (PathSegment (Ident x))))))))"},
    {E, "if a { b } else if let Some(x) = y && z { c } else { d }",
     "(ExprIf (ExprPath (Path (PathSegment (Ident a)))) (Block (StmtExpr (ExprPath (Path "
     "(PathSegment (Ident b)))))) (ExprIf (ExprBinary (ExprLet (PatTupleStruct (Path (PathSegment "
     "(Ident Some))) (PatIdent (Ident x))) (ExprPath (Path (PathSegment (Ident y))))) (ExprPath "
     "(Path (PathSegment (Ident z))))) (Block (StmtExpr (ExprPath (Path (PathSegment (Ident "
     "c)))))) (ExprBlock (Block (StmtExpr (ExprPath (Path (PathSegment (Ident d)))))))))"},
    {E, "if S == T {}",
     "(ExprIf (ExprBinary (ExprPath (Path (PathSegment (Ident S)))) (ExprPath (Path (PathSegment "
     "(Ident T))))) (Block { }))"},
    {E, "if (S {}) == x {}",
     "(ExprIf (ExprBinary (ExprParen (ExprStruct (Path (PathSegment (Ident S))))) (ExprPath (Path "
     "(PathSegment (Ident x))))) (Block { }))"},
    {E, "match x { A | B if c => {} _ => 1, }",
     "(ExprMatch (ExprPath (Path (PathSegment (Ident x)))) (Arm (PatOr (PatIdent (Ident A)) "
     "(PatIdent (Ident B))) (ExprPath (Path (PathSegment (Ident c)))) (ExprBlock (Block { }))) "
     "(Arm (PatWild _) (ExprLit (Lit 1))))"},
    {E, "match x { #![a] | A => b }",
     "(ExprMatch (ExprPath (Path (PathSegment (Ident x)))) (Attribute (Path (PathSegment (Ident "
     "a)))) (Arm (PatOr (PatIdent (Ident A))) (ExprPath (Path (PathSegment (Ident b))))))"},
    {E, "'o: while let Some(x) = it.next() { continue 'o; }",
     "(ExprWhile (Label (Lifetime 'o)) (ExprLet (PatTupleStruct (Path (PathSegment (Ident Some))) "
     "(PatIdent (Ident x))) (ExprMethodCall (ExprPath (Path (PathSegment (Ident it)))) (Ident "
     "next))) (Block (StmtExpr (ExprContinue (Lifetime 'o)))))"},
    {E, "for (i, x) in 0.. {}",
     "(ExprForLoop (PatTuple (PatIdent (Ident i)) (PatIdent (Ident x))) (ExprRange (ExprLit (Lit "
     "0))) (Block { }))"},
    {E, "loop { break }", "(ExprLoop (Block (StmtExpr (ExprBreak break))))"},
    {E, "return", "(ExprReturn return)"},
    {E, "return x + 1",
     "(ExprReturn (ExprBinary (ExprPath (Path (PathSegment (Ident x)))) (ExprLit (Lit 1))))"},
    {E, "|| 1", "(ExprClosure (ReturnType) (ExprLit (Lit 1)))"},
    {E, "|x| x + 1",
     "(ExprClosure (PatIdent (Ident x)) (ReturnType) (ExprBinary (ExprPath (Path (PathSegment "
     "(Ident x)))) (ExprLit (Lit 1))))"},
    {E, "move |a: &'a T, (b, c): (u8, u8)| -> u8 { a }",
     "(ExprClosure (PatType (PatIdent (Ident a)) (TypeReference (Lifetime 'a) (TypePath (Path "
     "(PathSegment (Ident T)))))) (PatType (PatTuple (PatIdent (Ident b)) (PatIdent (Ident c))) "
     "(TypeTuple (TypePath (Path (PathSegment (Ident u8)))) (TypePath (Path (PathSegment (Ident "
     "u8)))))) (ReturnType (TypePath (Path (PathSegment (Ident u8))))) (ExprBlock (Block (StmtExpr "
     "(ExprPath (Path (PathSegment (Ident a))))))))"},
    {E, "async move |x| x",
     "(ExprClosure (PatIdent (Ident x)) (ReturnType) (ExprPath (Path (PathSegment (Ident x)))))"},
    {E, "static || {}", "(ExprClosure (ReturnType) (ExprBlock (Block { })))"},
    {E, "for<'a> |x: &'a u8| *x",
     "(ExprClosure (BoundLifetimes (LifetimeParam (Lifetime 'a))) (PatType (PatIdent (Ident x)) "
     "(TypeReference (Lifetime 'a) (TypePath (Path (PathSegment (Ident u8)))))) (ReturnType) "
     "(ExprUnary (ExprPath (Path (PathSegment (Ident x))))))"},
    {E, "|#[a] mut x, &y, _| ()",
     "(ExprClosure (PatIdent (Attribute (Path (PathSegment (Ident a)))) (Ident x)) (PatReference "
     "(PatIdent (Ident y))) (PatWild _) (ReturnType) (ExprTuple ( )))"},
    {E, "a || b",
     "(ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprPath (Path (PathSegment (Ident "
     "b)))))"},
    {E, "#[a] #[b] x.f()?.g[1]",
     "(ExprIndex (Attribute (Path (PathSegment (Ident a)))) (Attribute (Path (PathSegment (Ident "
     "b)))) (ExprField (ExprTry (ExprMethodCall (ExprPath (Path (PathSegment (Ident x)))) (Ident "
     "f))) (Member (Ident g))) (ExprLit (Lit 1)))"},
    {E, "#[a] -x",
     "(ExprUnary (Attribute (Path (PathSegment (Ident a)))) (ExprPath (Path (PathSegment (Ident "
     "x)))))"},
    {E, "#[a] &mut x",
     "(ExprReference (Attribute (Path (PathSegment (Ident a)))) (ExprPath (Path (PathSegment "
     "(Ident x)))))"},
    {E, "#[a] ..x",
     "(ExprRange (Attribute (Path (PathSegment (Ident a)))) (ExprPath (Path (PathSegment (Ident "
     "x)))))"},
    {E, "#[a] x..",
     "(ExprRange (ExprPath (Attribute (Path (PathSegment (Ident a)))) (Path (PathSegment (Ident "
     "x)))))"},
    {E, "x.await.0",
     "(ExprField (ExprAwait (ExprPath (Path (PathSegment (Ident x))))) (Member 0))"},
    {E, "a.b::<T>()",
     "(ExprMethodCall (ExprPath (Path (PathSegment (Ident a)))) (Ident b) (AngleArgs (TypePath "
     "(Path (PathSegment (Ident T))))))"},
    {E, "f(|| ())",
     "(ExprCall (ExprPath (Path (PathSegment (Ident f)))) (ExprClosure (ReturnType) (ExprTuple ( "
     "))))"},
    {E, "|| ()", "(ExprClosure (ReturnType) (ExprTuple ( )))"},
    // An empty parameter list prints as one `||`.
    {E, "| | ()", "(ExprClosure (ReturnType) (ExprTuple ( )))", "|~ | ( )"},
    {E, "|a| ()", "(ExprClosure (PatIdent (Ident a)) (ReturnType) (ExprTuple ( )))"},
    {E, "&&&x",
     "(ExprReference (ExprReference (ExprReference (ExprPath (Path (PathSegment (Ident x)))))))"},
    {E, "a &&b",
     "(ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprPath (Path (PathSegment (Ident "
     "b)))))"},
    {E, "a&&b",
     "(ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprPath (Path (PathSegment (Ident "
     "b)))))"},
    {E, "a & &b",
     "(ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprReference (ExprPath (Path "
     "(PathSegment (Ident b))))))"},
    {E, "x<-1",
     "(ExprBinary (ExprPath (Path (PathSegment (Ident x)))) (ExprUnary (ExprLit (Lit 1))))"},
    {E, "a <<= b >>= c",
     "(ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprBinary (ExprPath (Path "
     "(PathSegment (Ident b)))) (ExprPath (Path (PathSegment (Ident c))))))"},
    {E, "x..=y",
     "(ExprRange (ExprPath (Path (PathSegment (Ident x)))) (ExprPath (Path (PathSegment (Ident "
     "y)))))"},
    {E, "..=y", "(ExprRange (ExprPath (Path (PathSegment (Ident y)))))"},
    {E, "a..b..c",
     "(ExprRange (ExprRange (ExprPath (Path (PathSegment (Ident a)))) (ExprPath (Path (PathSegment "
     "(Ident b))))) (ExprPath (Path (PathSegment (Ident c)))))"},
    {E, "a == b && c != d",
     "(ExprBinary (ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprPath (Path "
     "(PathSegment (Ident b))))) (ExprBinary (ExprPath (Path (PathSegment (Ident c)))) (ExprPath "
     "(Path (PathSegment (Ident d))))))"},
    {E, "-(a + b) * c",
     "(ExprBinary (ExprUnary (ExprParen (ExprBinary (ExprPath (Path (PathSegment (Ident a)))) "
     "(ExprPath (Path (PathSegment (Ident b))))))) (ExprPath (Path (PathSegment (Ident c)))))"},
    {E, "x as Vec<u8>",
     "(ExprCast (ExprPath (Path (PathSegment (Ident x)))) (TypePath (Path (PathSegment (Ident Vec) "
     "(AngleArgs (TypePath (Path (PathSegment (Ident u8)))))))))"},
    {E, "&raw const x.y",
     "(ExprRawAddr (ExprField (ExprPath (Path (PathSegment (Ident x)))) (Member (Ident y))))"},
    {E, "!x?", "(ExprUnary (ExprTry (ExprPath (Path (PathSegment (Ident x))))))"},
    {E, "a = b += c",
     "(ExprAssign (ExprPath (Path (PathSegment (Ident a)))) (ExprBinary (ExprPath (Path "
     "(PathSegment (Ident b)))) (ExprPath (Path (PathSegment (Ident c))))))"},
    {E, "S::<T> { a: 1, ..Default::default() }",
     "(ExprStruct (Path (PathSegment (Ident S) (AngleArgs (TypePath (Path (PathSegment (Ident "
     "T))))))) (FieldValue (Member (Ident a)) (ExprLit (Lit 1))) (ExprCall (ExprPath (Path "
     "(PathSegment (Ident Default)) (PathSegment (Ident default))))))"},
    {E, "S { r#type: 1, 0: 2 }",
     "(ExprStruct (Path (PathSegment (Ident S))) (FieldValue (Member (Ident r#type)) (ExprLit (Lit "
     "1))) (FieldValue (Member 0) (ExprLit (Lit 2))))"},
    {E, "match x { Some(ref mut y) if y > 0 => y, None | Some(_) => { 0 } }",
     "(ExprMatch (ExprPath (Path (PathSegment (Ident x)))) (Arm (PatTupleStruct (Path (PathSegment "
     "(Ident Some))) (PatIdent (Ident y))) (ExprBinary (ExprPath (Path (PathSegment (Ident y)))) "
     "(ExprLit (Lit 0))) (ExprPath (Path (PathSegment (Ident y))))) (Arm (PatOr (PatIdent (Ident "
     "None)) (PatTupleStruct (Path (PathSegment (Ident Some))) (PatWild _))) (ExprBlock (Block "
     "(StmtExpr (ExprLit (Lit 0)))))))"},
    {E, "match x { A => {} B => {}, C => return, }",
     "(ExprMatch (ExprPath (Path (PathSegment (Ident x)))) (Arm (PatIdent (Ident A)) (ExprBlock "
     "(Block { }))) (Arm (PatIdent (Ident B)) (ExprBlock (Block { }))) (Arm (PatIdent (Ident C)) "
     "(ExprReturn return)))"},
    {E, "loop { break 'outer; }", "(ExprLoop (Block (StmtExpr (ExprBreak (Lifetime 'outer)))))"},
    {E, "'a: loop { continue 'a }",
     "(ExprLoop (Label (Lifetime 'a)) (Block (StmtExpr (ExprContinue (Lifetime 'a)))))"},
    {E, "while let (a, b) = f() && c { }",
     "(ExprWhile (ExprBinary (ExprLet (PatTuple (PatIdent (Ident a)) (PatIdent (Ident b))) "
     "(ExprCall (ExprPath (Path (PathSegment (Ident f)))))) (ExprPath (Path (PathSegment (Ident "
     "c))))) (Block { }))"},
    {E, "for x in y.iter().rev() { }",
     "(ExprForLoop (PatIdent (Ident x)) (ExprMethodCall (ExprMethodCall (ExprPath (Path "
     "(PathSegment (Ident y)))) (Ident iter)) (Ident rev)) (Block { }))"},
    {E, "async move || 1", "(ExprClosure (ReturnType) (ExprLit (Lit 1)))"},
    {E, "const || 1", "(ExprClosure (ReturnType) (ExprLit (Lit 1)))"},
    {E, "const async move || 1", "(ExprClosure (ReturnType) (ExprLit (Lit 1)))"},
    {E, "static move || 1", "(ExprClosure (ReturnType) (ExprLit (Lit 1)))"},
    {E, "|a: u8| -> u8 { a }",
     "(ExprClosure (PatType (PatIdent (Ident a)) (TypePath (Path (PathSegment (Ident u8))))) "
     "(ReturnType (TypePath (Path (PathSegment (Ident u8))))) (ExprBlock (Block (StmtExpr "
     "(ExprPath (Path (PathSegment (Ident a))))))))"},
    {E, "|(a, b): (u8, u8), c| a",
     "(ExprClosure (PatType (PatTuple (PatIdent (Ident a)) (PatIdent (Ident b))) (TypeTuple "
     "(TypePath (Path (PathSegment (Ident u8)))) (TypePath (Path (PathSegment (Ident u8)))))) "
     "(PatIdent (Ident c)) (ReturnType) (ExprPath (Path (PathSegment (Ident a)))))"},
    {E, "[1; N]", "(ExprRepeat (ExprLit (Lit 1)) (ExprPath (Path (PathSegment (Ident N)))))"},
    {E, "[a, b, c]",
     "(ExprArray (ExprPath (Path (PathSegment (Ident a)))) (ExprPath (Path (PathSegment (Ident "
     "b)))) (ExprPath (Path (PathSegment (Ident c)))))"},
    {E, "[[0; 3]; 4]",
     "(ExprRepeat (ExprRepeat (ExprLit (Lit 0)) (ExprLit (Lit 3))) (ExprLit (Lit 4)))"},
    {E, "(1, 2,).0", "(ExprField (ExprTuple (ExprLit (Lit 1)) (ExprLit (Lit 2))) (Member 0))"},
    {E, "x.f(a, b).g::<'a, u8>()",
     "(ExprMethodCall (ExprMethodCall (ExprPath (Path (PathSegment (Ident x)))) (Ident f) "
     "(ExprPath (Path (PathSegment (Ident a)))) (ExprPath (Path (PathSegment (Ident b))))) (Ident "
     "g) (AngleArgs (Lifetime 'a) (TypePath (Path (PathSegment (Ident u8))))))"},
    {E, "<T>::f()",
     "(ExprCall (ExprPath (QSelf (TypePath (Path (PathSegment (Ident T))))) (Path (PathSegment "
     "(Ident f)))))"},
    {E, "<T as Tr>::f::<U>()",
     "(ExprCall (ExprPath (QSelf (TypePath (Path (PathSegment (Ident T))))) (Path (PathSegment "
     "(Ident Tr)) (PathSegment (Ident f) (AngleArgs (TypePath (Path (PathSegment (Ident "
     "U)))))))))"},
    {E, "Vec::<u8>::new()",
     "(ExprCall (ExprPath (Path (PathSegment (Ident Vec) (AngleArgs (TypePath (Path (PathSegment "
     "(Ident u8)))))) (PathSegment (Ident new)))))"},
    {E, "m! { a }", "(ExprMacro (Macro (Path (PathSegment (Ident m))) (Tokens { a })))"},
    {E, "m![a] + 1",
     "(ExprBinary (ExprMacro (Macro (Path (PathSegment (Ident m))) (Tokens [ a ]))) (ExprLit (Lit "
     "1)))"},
    {E, "try { 1 }?", "(ExprTry (ExprTryBlock (Block (StmtExpr (ExprLit (Lit 1))))))"},
    {E, "unsafe { x } + 1",
     "(ExprBinary (ExprUnsafe (Block (StmtExpr (ExprPath (Path (PathSegment (Ident x))))))) "
     "(ExprLit (Lit 1)))"},
    {E, "if a { } else { } + 1",
     "(ExprBinary (ExprIf (ExprPath (Path (PathSegment (Ident a)))) (Block { }) (ExprBlock (Block "
     "{ }))) (ExprLit (Lit 1)))"},
    {E, "yield x", "(ExprYield (ExprPath (Path (PathSegment (Ident x)))))"},
    {E, "break 'a x", "(ExprBreak (Lifetime 'a) (ExprPath (Path (PathSegment (Ident x)))))"},
    {E, "1 + 2 * 3 - 4 / 5 % 6",
     "(ExprBinary (ExprBinary (ExprLit (Lit 1)) (ExprBinary (ExprLit (Lit 2)) (ExprLit (Lit 3)))) "
     "(ExprBinary (ExprBinary (ExprLit (Lit 4)) (ExprLit (Lit 5))) (ExprLit (Lit 6))))"},
    {E, "a | b ^ c & d",
     "(ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprBinary (ExprPath (Path "
     "(PathSegment (Ident b)))) (ExprBinary (ExprPath (Path (PathSegment (Ident c)))) (ExprPath "
     "(Path (PathSegment (Ident d)))))))"},
    {E, "a << b >> c",
     "(ExprBinary (ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprPath (Path "
     "(PathSegment (Ident b))))) (ExprPath (Path (PathSegment (Ident c)))))"},
    {E, "a || b || c && d",
     "(ExprBinary (ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprPath (Path "
     "(PathSegment (Ident b))))) (ExprBinary (ExprPath (Path (PathSegment (Ident c)))) (ExprPath "
     "(Path (PathSegment (Ident d))))))"},
    {E, "x = y = z",
     "(ExprAssign (ExprPath (Path (PathSegment (Ident x)))) (ExprAssign (ExprPath (Path "
     "(PathSegment (Ident y)))) (ExprPath (Path (PathSegment (Ident z))))))"},
    {E, "a.0 .1 .2",
     "(ExprField (ExprField (ExprField (ExprPath (Path (PathSegment (Ident a)))) (Member 0)) "
     "(Member 1)) (Member 2))"},
    {E, "{ 1 } + 2",
     "(ExprBinary (ExprBlock (Block (StmtExpr (ExprLit (Lit 1))))) (ExprLit (Lit 2)))"},
    {E, "&mut [1, 2][..]",
     "(ExprReference (ExprIndex (ExprArray (ExprLit (Lit 1)) (ExprLit (Lit 2))) (ExprRange ..)))"},
    {E, "&a[1..]",
     "(ExprReference (ExprIndex (ExprPath (Path (PathSegment (Ident a)))) (ExprRange (ExprLit (Lit "
     "1)))))"},
    {E, "a[..=2]",
     "(ExprIndex (ExprPath (Path (PathSegment (Ident a)))) (ExprRange (ExprLit (Lit 2))))"},
    {E, "f(..)", "(ExprCall (ExprPath (Path (PathSegment (Ident f)))) (ExprRange ..))"},
    {E, "(..)", "(ExprParen (ExprRange ..))"},
};

// The attribute rows fix where an attribute ends up. In `#[a] x + y` and `#[a] x..` it belongs to
// the path `x`, not to the operator. In `#[a] f()` and `#[a] #[b] x.f()?.g[1]` it goes to the
// outermost node of the postfix chain, and a prefix operator as in `#[a] -x` or `#[a] ..x` takes
// it itself.
TEST(TreeExpr, ExpressionsPrintBack) {
  // Conditions have their own reading of braces, which several rows pin down: `if S == T {}` takes
  // the braces as the body, and a struct literal there needs parentheses, as in `if (S {}) == x
  // {}`. Elsewhere `S { a: 1, b, 0: c, ..base }` is a struct expression without more ado.
  for (const Case& c : kExpressions) {
    check_case(c);
  }
}

// Statements, and items inside blocks read whole: an item prints as
// written, from its visibility on with the input's spacing.
const Case kBlocks[] = {
    {B, "{ let x: u8 = 1; x }",
     "(Block (StmtLocal (PatType (PatIdent (Ident x)) (TypePath (Path (PathSegment (Ident u8))))) "
     "(ExprLit (Lit 1))) (StmtExpr (ExprPath (Path (PathSegment (Ident x))))))"},
    {B, "{ fn f<T: Tr<{ N }>>() -> [u8; { 1 }] where T: X<{ 2 }> { 1 } 0 }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics (TypeParam (Ident T) (TraitBound "
     "(Path (PathSegment (Ident Tr) (AngleArgs (ConstArg (ExprBlock (Block (StmtExpr (ExprPath "
     "(Path (PathSegment (Ident N)))))))))))))) (ReturnType (TypeArray (TypePath (Path "
     "(PathSegment (Ident u8)))) (ExprBlock (Block (StmtExpr (ExprLit (Lit 1))))))) (WhereClause "
     "(PredicateType (TypePath (Path (PathSegment (Ident T)))) (TraitBound (Path (PathSegment "
     "(Ident X) (AngleArgs (ConstArg (ExprBlock (Block (StmtExpr (ExprLit (Lit 2)))))))))))) "
     "(Block (StmtExpr (ExprLit (Lit 1)))))) (StmtExpr (ExprLit (Lit 0))))"},
    {B, "{ struct S<T>(T) where T: Fn() -> u8; 0 }",
     "(Block (StmtItem (ItemStruct (Visibility) (Ident S) (Generics (TypeParam (Ident T))) "
     "(DataStruct (FieldsUnnamed (Field (Visibility) (TypePath (Path (PathSegment (Ident T)))))) "
     "(WhereClause (PredicateType (TypePath (Path (PathSegment (Ident T)))) (TraitBound (Path "
     "(PathSegment (Ident Fn) (ParenArgs (ReturnType (TypePath (Path (PathSegment (Ident "
     "u8)))))))))))))) (StmtExpr (ExprLit (Lit 0))))"},
    {B, "{ #[derive(X)] pub(crate) enum E { A = 1 } }",
     "(Block (StmtItem (ItemEnum (Attribute (Path (PathSegment (Ident derive))) (AttrArgs (Tokens "
     "( X )))) (Visibility (Path (PathSegment (Ident crate)))) (Ident E) (Generics) (DataEnum "
     "(Variant (Visibility) (Ident A) (FieldsUnit) (ExprLit (Lit 1)))))))"},
    {B, "{ let _ = 1; }", "(Block (StmtLocal (PatWild _) (ExprLit (Lit 1))))"},
    {B, "{ let x; }", "(Block (StmtLocal (PatIdent (Ident x))))"},
    {B, "{ let (a, b): (u8, u8) = t; }",
     "(Block (StmtLocal (PatType (PatTuple (PatIdent (Ident a)) (PatIdent (Ident b))) (TypeTuple "
     "(TypePath (Path (PathSegment (Ident u8)))) (TypePath (Path (PathSegment (Ident u8)))))) "
     "(ExprPath (Path (PathSegment (Ident t))))))"},
    {B, "{ let Some(x) = y else { return; }; x }",
     "(Block (StmtLocal (PatTupleStruct (Path (PathSegment (Ident Some))) (PatIdent (Ident x))) "
     "(ExprPath (Path (PathSegment (Ident y)))) (Block (StmtExpr (ExprReturn return)))) (StmtExpr "
     "(ExprPath (Path (PathSegment (Ident x))))))"},
    {B, "{ let x = y else { return }; }",
     "(Block (StmtLocal (PatIdent (Ident x)) (ExprPath (Path (PathSegment (Ident y)))) (Block "
     "(StmtExpr (ExprReturn return)))))"},
    {B, "{ #[a] #[b] let x = 1; }",
     "(Block (StmtLocal (Attribute (Path (PathSegment (Ident a)))) (Attribute (Path (PathSegment "
     "(Ident b)))) (PatIdent (Ident x)) (ExprLit (Lit 1))))"},
    {B, "{ #[a] x; }",
     "(Block (StmtExpr (ExprPath (Attribute (Path (PathSegment (Ident a)))) (Path (PathSegment "
     "(Ident x))))))"},
    {B, "{ #[a] m!(); }",
     "(Block (StmtMacro (Attribute (Path (PathSegment (Ident a)))) (Macro (Path (PathSegment "
     "(Ident m))) (Tokens ( )))))"},
    {B, "{ #[a] m! { } }",
     "(Block (StmtMacro (Attribute (Path (PathSegment (Ident a)))) (Macro (Path (PathSegment "
     "(Ident m))) (Tokens { }))))"},
    {B, "{ #[a] { } }",
     "(Block (StmtExpr (ExprBlock (Attribute (Path (PathSegment (Ident a)))) (Block { }))))"},
    {B, "{ #[a] match x {} }",
     "(Block (StmtExpr (ExprMatch (Attribute (Path (PathSegment (Ident a)))) (ExprPath (Path "
     "(PathSegment (Ident x)))))))"},
    {B, "{ #[a] if x {} else {} .f() }",
     "(Block (StmtExpr (ExprMethodCall (Attribute (Path (PathSegment (Ident a)))) (ExprIf "
     "(ExprPath (Path (PathSegment (Ident x)))) (Block { }) (ExprBlock (Block { }))) (Ident f))))"},
    {B, "{ x?; y.await; }",
     "(Block (StmtExpr (ExprTry (ExprPath (Path (PathSegment (Ident x)))))) (StmtExpr (ExprAwait "
     "(ExprPath (Path (PathSegment (Ident y)))))))"},
    {B, "{ 'a: loop {} }", "(Block (StmtExpr (ExprLoop (Label (Lifetime 'a)) (Block { }))))"},
    {B, "{ let x = |a| a + 1; x(1) }",
     "(Block (StmtLocal (PatIdent (Ident x)) (ExprClosure (PatIdent (Ident a)) (ReturnType) "
     "(ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprLit (Lit 1))))) (StmtExpr "
     "(ExprCall (ExprPath (Path (PathSegment (Ident x)))) (ExprLit (Lit 1)))))"},
    {B, "{ const X: u8 = 1; X }",
     "(Block (StmtItem (ItemConst (Visibility) (Ident X) (TypePath (Path (PathSegment (Ident "
     "u8)))) (ExprLit (Lit 1)))) (StmtExpr (ExprPath (Path (PathSegment (Ident X))))))"},
    {B, "{ static X: u8 = 1; }",
     "(Block (StmtItem (ItemStatic (Visibility) (Ident X) (TypePath (Path (PathSegment (Ident "
     "u8)))) (ExprLit (Lit 1)))))"},
    {B, "{ #[inline] fn f() {} f() }",
     "(Block (StmtItem (ItemFn (Attribute (Path (PathSegment (Ident inline)))) (Visibility) (Ident "
     "f) (Generics) (ReturnType) (Block { }))) (StmtExpr (ExprCall (ExprPath (Path (PathSegment "
     "(Ident f)))))))"},
    {B, "{ m!{} ; }", "(Block (StmtMacro (Macro (Path (PathSegment (Ident m))) (Tokens { }))))"},
    {B, "{ m!() }", "(Block (StmtMacro (Macro (Path (PathSegment (Ident m))) (Tokens ( )))))"},
    {B, "{ m![]; m!{}.f(); }",
     "(Block (StmtMacro (Macro (Path (PathSegment (Ident m))) (Tokens [ ]))) (StmtExpr "
     "(ExprMethodCall (ExprMacro (Macro (Path (PathSegment (Ident m))) (Tokens { }))) (Ident "
     "f))))"},
    {B, "{ a::b! { } }",
     "(Block (StmtMacro (Macro (Path (PathSegment (Ident a)) (PathSegment (Ident b))) (Tokens { "
     "}))))"},
    {B, "{ a::b!(); }",
     "(Block (StmtMacro (Macro (Path (PathSegment (Ident a)) (PathSegment (Ident b))) (Tokens ( "
     ")))))"},
    {B, "{ unsafe fn f() {} }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics) (ReturnType) (Block { }))))"},
    {B, "{ unsafe impl X for Y {} }",
     "(Block (StmtItem (ItemImpl (Visibility) (Generics) (Path (PathSegment (Ident X))) (TypePath "
     "(Path (PathSegment (Ident Y)))))))"},
    {B, "{ impl X {} }",
     "(Block (StmtItem (ItemImpl (Visibility) (Generics) (TypePath (Path (PathSegment (Ident "
     "X)))))))"},
    {B, "{ trait T { fn f(&self); } }",
     "(Block (StmtItem (ItemTrait (Visibility) (Ident T) (Generics) (ItemFn (Visibility) (Ident f) "
     "(Generics) (Receiver (Ident self)) (ReturnType)))))"},
    {B, "{ type A = B; }",
     "(Block (StmtItem (ItemType (Visibility) (Ident A) (Generics) (TypePath (Path (PathSegment "
     "(Ident B)))))))"},
    {B, "{ use std::mem; }", "(Block (StmtItem (ItemUse (Visibility) (Tokens std :: mem))))"},
    {B, "{ mod m { } }", "(Block (StmtItem (ItemMod (Visibility) (Ident m))))"},
    {B, "{ extern crate a; }", "(Block (StmtItem (ItemExternCrate (Visibility) (Ident a))))"},
    {B, "{ extern \"C\" { } }",
     "(Block (StmtItem (ItemForeignMod (Visibility) (Abi (Lit \"C\")))))"},
    {B, "{ macro_rules! m { () => {} } }",
     "(Block (StmtItem (ItemMacro (Visibility) (Path (PathSegment (Ident macro_rules))) (Ident m) "
     "(Tokens { ( ) => { } }))))"},
    {B, "{ union U { a: u8 } }",
     "(Block (StmtItem (ItemUnion (Visibility) (Ident U) (Generics) (DataUnion (FieldsNamed (Field "
     "(Visibility) (Ident a) (TypePath (Path (PathSegment (Ident u8))))))))))"},
    {B, "{ union.x; }",
     "(Block (StmtExpr (ExprField (ExprPath (Path (PathSegment (Ident union)))) (Member (Ident "
     "x)))))"},
    {B, "{ enum E { A } }",
     "(Block (StmtItem (ItemEnum (Visibility) (Ident E) (Generics) (DataEnum (Variant (Visibility) "
     "(Ident A) (FieldsUnit))))))"},
    {B, "{ struct S; }",
     "(Block (StmtItem (ItemStruct (Visibility) (Ident S) (Generics) (DataStruct (FieldsUnit)))))"},
    {B, "{ pub struct S(u8); }",
     "(Block (StmtItem (ItemStruct (Visibility pub) (Ident S) (Generics) (DataStruct "
     "(FieldsUnnamed (Field (Visibility) (TypePath (Path (PathSegment (Ident u8))))))))))"},
    {B, "{ pub(crate) fn f() {} }",
     "(Block (StmtItem (ItemFn (Visibility (Path (PathSegment (Ident crate)))) (Ident f) "
     "(Generics) (ReturnType) (Block { }))))"},
    {B, "{ async fn f() {} }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics) (ReturnType) (Block { }))))"},
    {B, "{ const fn f() {} }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics) (ReturnType) (Block { }))))"},
    {B, "{ const unsafe fn f() {} }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics) (ReturnType) (Block { }))))"},
    {B, "{ async unsafe fn f() {} }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics) (ReturnType) (Block { }))))"},
    {B, "{ extern \"C\" fn f() {} }",
     "(Block (StmtItem (ItemFn (Visibility) (Abi (Lit \"C\")) (Ident f) (Generics) (ReturnType) "
     "(Block { }))))"},
    {B, "{ default fn f() {} }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics) (ReturnType) (Block { }))))"},
    {B, "{ auto trait T {} }", "(Block (StmtItem (ItemTrait (Visibility) (Ident T) (Generics))))"},
    {B, "{ safe fn f(); }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics) (ReturnType))))"},
    {B, "{ static mut X: u8 = 0; }",
     "(Block (StmtItem (ItemStatic (Visibility) (Ident X) (TypePath (Path (PathSegment (Ident "
     "u8)))) (ExprLit (Lit 0)))))"},
    {B, "{ const _: () = (); }",
     "(Block (StmtItem (ItemConst (Visibility) (Ident _) (TypeTuple ( )) (ExprTuple ( )))))"},
    {B, "{ fn f<'a, T: 'a + Tr<X = u8>>(x: &'a T) -> impl Fn() -> u8 where T: Copy { || 1 } }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics (LifetimeParam (Lifetime 'a)) "
     "(TypeParam (Ident T) (Lifetime 'a) (TraitBound (Path (PathSegment (Ident Tr) (AngleArgs "
     "(AssocType (Ident X) (TypePath (Path (PathSegment (Ident u8))))))))))) (PatType (PatIdent "
     "(Ident x)) (TypeReference (Lifetime 'a) (TypePath (Path (PathSegment (Ident T)))))) "
     "(ReturnType (TypeImplTrait (TraitBound (Path (PathSegment (Ident Fn) (ParenArgs (ReturnType "
     "(TypePath (Path (PathSegment (Ident u8))))))))))) (WhereClause (PredicateType (TypePath "
     "(Path (PathSegment (Ident T)))) (TraitBound (Path (PathSegment (Ident Copy)))))) (Block "
     "(StmtExpr (ExprClosure (ReturnType) (ExprLit (Lit 1))))))))"},
    // Items of every kind, read whole; `macro` items are kept as tokens.
    {B, "{ impl X for Y { default fn f() {} default type A = u8; default const C: u8 = 1; } }",
     "(Block (StmtItem (ItemImpl (Visibility) (Generics) (Path (PathSegment (Ident X))) (TypePath "
     "(Path (PathSegment (Ident Y)))) (ItemFn (Visibility) (Ident f) (Generics) (ReturnType) "
     "(Block { })) (ItemType (Visibility) (Ident A) (Generics) (TypePath (Path (PathSegment (Ident "
     "u8))))) (ItemConst (Visibility) (Ident C) (TypePath (Path (PathSegment (Ident u8)))) "
     "(ExprLit (Lit 1))))))"},
    {B, "{ impl<T: ?Sized> X for Box<T> {} }",
     "(Block (StmtItem (ItemImpl (Visibility) (Generics (TypeParam (Ident T) (TraitBound (Path "
     "(PathSegment (Ident Sized)))))) (Path (PathSegment (Ident X))) (TypePath (Path (PathSegment "
     "(Ident Box) (AngleArgs (TypePath (Path (PathSegment (Ident T)))))))))))"},
    {B, "{ impl X for dyn Y + Send {} }",
     "(Block (StmtItem (ItemImpl (Visibility) (Generics) (Path (PathSegment (Ident X))) "
     "(TypeTraitObject (TraitBound (Path (PathSegment (Ident Y)))) (TraitBound (Path (PathSegment "
     "(Ident Send))))))))"},
    {B, "{ impl !Send for X {} }",
     "(Block (StmtItem (ItemImpl (Visibility) (Generics) (Path (PathSegment (Ident Send))) "
     "(TypePath (Path (PathSegment (Ident X)))))))"},
    {B, "{ impl ! {} }", "(Block (StmtItem (ItemImpl (Visibility) (Generics) (TypeNever !))))"},
    {B, "{ impl<T> const X for T {} }",
     "(Block (StmtItem (ItemImpl (Visibility) (Generics (TypeParam (Ident T))) (Path (PathSegment "
     "(Ident X))) (TypePath (Path (PathSegment (Ident T)))))))"},
    {B,
     "{ trait T { type A<'a>: B<'a> where Self: 'a; const N: usize; async fn f(&mut self, x: u8) "
     "-> u8; fn g(self: Box<Self>); fn h(mut self); unsafe fn i(); } }",
     "(Block (StmtItem (ItemTrait (Visibility) (Ident T) (Generics) (ItemType (Visibility) (Ident "
     "A) (Generics (LifetimeParam (Lifetime 'a))) (TraitBound (Path (PathSegment (Ident B) "
     "(AngleArgs (Lifetime 'a))))) (WhereClause (PredicateType (TypePath (Path (PathSegment (Ident "
     "Self)))) (Lifetime 'a)))) (ItemConst (Visibility) (Ident N) (TypePath (Path (PathSegment "
     "(Ident usize))))) (ItemFn (Visibility) (Ident f) (Generics) (Receiver (Ident self)) (PatType "
     "(PatIdent (Ident x)) (TypePath (Path (PathSegment (Ident u8))))) (ReturnType (TypePath (Path "
     "(PathSegment (Ident u8)))))) (ItemFn (Visibility) (Ident g) (Generics) (Receiver (Ident "
     "self) (TypePath (Path (PathSegment (Ident Box) (AngleArgs (TypePath (Path (PathSegment "
     "(Ident Self))))))))) (ReturnType)) (ItemFn (Visibility) (Ident h) (Generics) (Receiver "
     "(Ident self)) (ReturnType)) (ItemFn (Visibility) (Ident i) (Generics) (ReturnType)))))"},
    {B,
     "{ extern \"C\" { fn printf(fmt: *const u8, ...) -> i32; static X: u8; safe fn f(); type T; } "
     "}",
     "(Block (StmtItem (ItemForeignMod (Visibility) (Abi (Lit \"C\")) (ItemFn (Visibility) (Ident "
     "printf) (Generics) (PatType (PatIdent (Ident fmt)) (TypePtr (TypePath (Path (PathSegment "
     "(Ident u8)))))) (FnVariadic ...) (ReturnType (TypePath (Path (PathSegment (Ident i32)))))) "
     "(ItemStatic (Visibility) (Ident X) (TypePath (Path (PathSegment (Ident u8))))) (ItemFn "
     "(Visibility) (Ident f) (Generics) (ReturnType)) (ItemType (Visibility) (Ident T) "
     "(Generics)))))"},
    {B, "{ unsafe extern \"C\" { safe static X: u8; unsafe fn f(); } }",
     "(Block (StmtItem (ItemForeignMod (Visibility) (Abi (Lit \"C\")) (ItemStatic (Visibility) "
     "(Ident X) (TypePath (Path (PathSegment (Ident u8))))) (ItemFn (Visibility) (Ident f) "
     "(Generics) (ReturnType)))))"},
    {B, "{ extern { fn f(); } }",
     "(Block (StmtItem (ItemForeignMod (Visibility) (Abi extern) (ItemFn (Visibility) (Ident f) "
     "(Generics) (ReturnType)))))"},
    {B, "{ fn f(&(a, b): &(u8, u8), _: u8, mut c: u8) {} }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics) (PatType (PatReference (PatTuple "
     "(PatIdent (Ident a)) (PatIdent (Ident b)))) (TypeReference (TypeTuple (TypePath (Path "
     "(PathSegment (Ident u8)))) (TypePath (Path (PathSegment (Ident u8))))))) (PatType (PatWild "
     "_) (TypePath (Path (PathSegment (Ident u8))))) (PatType (PatIdent (Ident c)) (TypePath (Path "
     "(PathSegment (Ident u8))))) (ReturnType) (Block { }))))"},
    {B, "{ pub(in crate::a) fn f() {} }",
     "(Block (StmtItem (ItemFn (Visibility (Path (PathSegment (Ident crate)) (PathSegment (Ident "
     "a)))) (Ident f) (Generics) (ReturnType) (Block { }))))"},
    {B, "{ extern crate self as x; }",
     "(Block (StmtItem (ItemExternCrate (Visibility) (Ident self) (Ident x))))"},
    {B, "{ extern crate a as _; }",
     "(Block (StmtItem (ItemExternCrate (Visibility) (Ident a) (Ident _))))"},
    {B, "{ use a::{b::*, c as d}; }",
     "(Block (StmtItem (ItemUse (Visibility) (Tokens a :: { b ::*, c as d }))))"},
    {B, "{ mod m { fn f() {} struct S; } }",
     "(Block (StmtItem (ItemMod (Visibility) (Ident m) (ItemFn (Visibility) (Ident f) (Generics) "
     "(ReturnType) (Block { })) (ItemStruct (Visibility) (Ident S) (Generics) (DataStruct "
     "(FieldsUnit))))))"},
    {B, "{ mod m { #![allow(x)] } }",
     "(Block (StmtItem (ItemMod (Visibility) (Ident m) (Attribute (Path (PathSegment (Ident "
     "allow))) (AttrArgs (Tokens ( x )))))))"},
    {B, "{ m! { } n!(); }",
     "(Block (StmtMacro (Macro (Path (PathSegment (Ident m))) (Tokens { }))) (StmtMacro (Macro "
     "(Path (PathSegment (Ident n))) (Tokens ( )))))"},
    {B, "{ impl X { m!(); n! {} } }",
     "(Block (StmtItem (ItemImpl (Visibility) (Generics) (TypePath (Path (PathSegment (Ident X)))) "
     "(ItemMacro (Visibility) (Path (PathSegment (Ident m))) (Tokens ( ))) (ItemMacro (Visibility) "
     "(Path (PathSegment (Ident n))) (Tokens { })))))"},
    {B, "{ macro m() {} }", "(Block (StmtItem (Tokens macro m ( ) { })))"},
    {B, "{ type A = impl Trait; }",
     "(Block (StmtItem (ItemType (Visibility) (Ident A) (Generics) (TypeImplTrait (TraitBound "
     "(Path (PathSegment (Ident Trait))))))))"},
    {B, "{ const fn f() -> u8 { 1 } }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics) (ReturnType (TypePath (Path "
     "(PathSegment (Ident u8))))) (Block (StmtExpr (ExprLit (Lit 1)))))))"},
    {B, "{ unsafe trait T {} unsafe impl T for X {} }",
     "(Block (StmtItem (ItemTrait (Visibility) (Ident T) (Generics))) (StmtItem (ItemImpl "
     "(Visibility) (Generics) (Path (PathSegment (Ident T))) (TypePath (Path (PathSegment (Ident "
     "X)))))))"},
    {B, "{ trait A = B + C where Self: D; }",
     "(Block (StmtItem (ItemTraitAlias (Visibility) (Ident A) (Generics) (TraitBound (Path "
     "(PathSegment (Ident B)))) (TraitBound (Path (PathSegment (Ident C)))) (WhereClause "
     "(PredicateType (TypePath (Path (PathSegment (Ident Self)))) (TraitBound (Path (PathSegment "
     "(Ident D)))))))))"},
    {B, "{ fn f() where for<'a> &'a T: X {} }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics) (ReturnType) (WhereClause "
     "(PredicateType (BoundLifetimes (LifetimeParam (Lifetime 'a))) (TypeReference (Lifetime 'a) "
     "(TypePath (Path (PathSegment (Ident T))))) (TraitBound (Path (PathSegment (Ident X)))))) "
     "(Block { }))))"},
    {B, "{ struct S<const N: usize>([u8; N]); }",
     "(Block (StmtItem (ItemStruct (Visibility) (Ident S) (Generics (ConstParam (Ident N) "
     "(TypePath (Path (PathSegment (Ident usize)))))) (DataStruct (FieldsUnnamed (Field "
     "(Visibility) (TypeArray (TypePath (Path (PathSegment (Ident u8)))) (ExprPath (Path "
     "(PathSegment (Ident N)))))))))))"},
    {B, "{ enum E<T> where T: X { A(T), B { x: T } = 1 } }",
     "(Block (StmtItem (ItemEnum (Visibility) (Ident E) (Generics (TypeParam (Ident T))) (DataEnum "
     "(WhereClause (PredicateType (TypePath (Path (PathSegment (Ident T)))) (TraitBound (Path "
     "(PathSegment (Ident X)))))) (Variant (Visibility) (Ident A) (FieldsUnnamed (Field "
     "(Visibility) (TypePath (Path (PathSegment (Ident T))))))) (Variant (Visibility) (Ident B) "
     "(FieldsNamed (Field (Visibility) (Ident x) (TypePath (Path (PathSegment (Ident T)))))) "
     "(ExprLit (Lit 1)))))))"},
    {B, "{ fn f<T>(x: T) -> impl Iterator<Item = T> + 'static { std::iter::once(x) } }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics (TypeParam (Ident T))) (PatType "
     "(PatIdent (Ident x)) (TypePath (Path (PathSegment (Ident T))))) (ReturnType (TypeImplTrait "
     "(TraitBound (Path (PathSegment (Ident Iterator) (AngleArgs (AssocType (Ident Item) (TypePath "
     "(Path (PathSegment (Ident T))))))))) (Lifetime 'static))) (Block (StmtExpr (ExprCall "
     "(ExprPath (Path (PathSegment (Ident std)) (PathSegment (Ident iter)) (PathSegment (Ident "
     "once)))) (ExprPath (Path (PathSegment (Ident x))))))))))"},
    {B, "{ impl<'a> Drop for S<'a> { fn drop(&mut self) { let _ = self.0.1; } } }",
     "(Block (StmtItem (ItemImpl (Visibility) (Generics (LifetimeParam (Lifetime 'a))) (Path "
     "(PathSegment (Ident Drop))) (TypePath (Path (PathSegment (Ident S) (AngleArgs (Lifetime "
     "'a))))) (ItemFn (Visibility) (Ident drop) (Generics) (Receiver (Ident self)) (ReturnType) "
     "(Block (StmtLocal (PatWild _) (ExprField (ExprField (ExprPath (Path (PathSegment (Ident "
     "self)))) (Member 0.1)) (Member 0.1))))))))"},
    {B, "{ fn f() { struct Inner<'b>(&'b u8); } }",
     "(Block (StmtItem (ItemFn (Visibility) (Ident f) (Generics) (ReturnType) (Block (StmtItem "
     "(ItemStruct (Visibility) (Ident Inner) (Generics (LifetimeParam (Lifetime 'b))) (DataStruct "
     "(FieldsUnnamed (Field (Visibility) (TypeReference (Lifetime 'b) (TypePath (Path (PathSegment "
     "(Ident u8))))))))))))))"},
};

// A macro call on its own is a `StmtMacro`, with or without a semicolon, but becomes part of a
// `StmtExpr` once something follows it, as in `m!{}.f()`. Items go under `StmtItem` with their
// parts read as nodes, though the tree of a `use` and a whole `macro` item stay as tokens. A word
// like `union` depends on what comes next: `union U { a: u8 }` is an item, `union.x` a field
// access.
TEST(TreeExpr, BlocksPrintBack) {
  // Qualifiers such as `const`, `async`, `unsafe` and `default` leave no trace in the dump: `{
  // const fn f() {} }` and `{ async fn f() {} }` expect the same text. The print-back comparison
  // in `check_case` is what shows that the tree can still give them back.
  for (const Case& c : kBlocks) {
    check_case(c);
  }
}

// A lone name such as `None` is a `PatIdent`, since syntax cannot tell a constant from a new
// binding; with a second segment, as in `::a::B`, or as the end of a range, it is a `PatPath`.
// Parentheses follow the comma: `(x)` is a `PatParen` and `(x,)` a `PatTuple`, while `(..)` is a
// tuple although it has no comma. A minus belongs to the literal here, so `-1` is one `PatLit`.
const Case kPatterns[] = {
    {P, "-1..=2", "(PatRange (PatLit (Lit - 1)) (PatLit (Lit 2)))"},
    {P, "'a'..='z'", "(PatRange (PatLit (Lit 'a')) (PatLit (Lit 'z')))"},
    {P, "..=9", "(PatRange (PatLit (Lit 9)))"},
    {P, "5..", "(PatRange (PatLit (Lit 5)))"},
    {P, "1..5", "(PatRange (PatLit (Lit 1)) (PatLit (Lit 5)))"},
    {P, "1...2", "(PatRange (PatLit (Lit 1)) (PatLit (Lit 2)))"},
    {P, "a::B..=<T as Tr>::C",
     "(PatRange (PatPath (Path (PathSegment (Ident a)) (PathSegment (Ident B)))) (PatPath (QSelf "
     "(TypePath (Path (PathSegment (Ident T))))) (Path (PathSegment (Ident Tr)) (PathSegment "
     "(Ident C)))))"},
    {P, "const { 1 }..=X",
     "(PatRange (PatConst (ExprConst (Block (StmtExpr (ExprLit (Lit 1)))))) (PatPath (Path "
     "(PathSegment (Ident X)))))"},
    {P, "| Some(x @ 1..) | None",
     "(PatOr (PatTupleStruct (Path (PathSegment (Ident Some))) (PatIdent (Ident x) (PatRange "
     "(PatLit (Lit 1))))) (PatIdent (Ident None)))"},
    {P, "[first, .., last]",
     "(PatSlice (PatIdent (Ident first)) (PatRest ..) (PatIdent (Ident last)))"},
    {P, "[a, rest @ ..]", "(PatSlice (PatIdent (Ident a)) (PatIdent (Ident rest) (PatRest ..)))"},
    {P, "S { a, ref mut b, c: 1 | 2, 0: d, .. }",
     "(PatStruct (Path (PathSegment (Ident S))) (FieldPat (PatIdent (Ident a))) (FieldPat "
     "(PatIdent (Ident b))) (FieldPat (Member (Ident c)) (PatOr (PatLit (Lit 1)) (PatLit (Lit "
     "2)))) (FieldPat (Member 0) (PatIdent (Ident d))) (PatRest ..))"},
    {P, "&mut (a, _)", "(PatReference (PatTuple (PatIdent (Ident a)) (PatWild _)))"},
    {P, "&&x", "(PatReference (PatReference (PatIdent (Ident x))))"},
    {P, "<T as Tr>::C",
     "(PatPath (QSelf (TypePath (Path (PathSegment (Ident T))))) (Path (PathSegment (Ident Tr)) "
     "(PathSegment (Ident C))))"},
    {P, "m!(x)", "(PatMacro (Macro (Path (PathSegment (Ident m))) (Tokens ( x ))))"},
    {P, "(x)", "(PatParen (PatIdent (Ident x)))"},
    {P, "(x,)", "(PatTuple (PatIdent (Ident x)))"},
    {P, "(..)", "(PatTuple (PatRest ..))"},
    {P, "ref x @ Some(_)",
     "(PatIdent (Ident x) (PatTupleStruct (Path (PathSegment (Ident Some))) (PatWild _)))"},
    {P, "\"s\"", "(PatLit (Lit \"s\"))"},
    {P, "false", "(PatLit (Lit false))"},
    {P, "S(0, ..)",
     "(PatTupleStruct (Path (PathSegment (Ident S))) (PatLit (Lit 0)) (PatRest ..))"},
    {P, "Self { x }",
     "(PatStruct (Path (PathSegment (Ident Self))) (FieldPat (PatIdent (Ident x))))"},
    {P, "E::V::<T> { 0: x }",
     "(PatStruct (Path (PathSegment (Ident E)) (PathSegment (Ident V) (AngleArgs (TypePath (Path "
     "(PathSegment (Ident T))))))) (FieldPat (Member 0) (PatIdent (Ident x))))"},
    {P, "mut self", "(PatIdent (Ident self))"},
    {P, "ref mut x", "(PatIdent (Ident x))"},
    {P, "x @ 1..=5", "(PatIdent (Ident x) (PatRange (PatLit (Lit 1)) (PatLit (Lit 5))))"},
    {P, "&(a, b)", "(PatReference (PatTuple (PatIdent (Ident a)) (PatIdent (Ident b))))"},
    {P, "[a, .., b]", "(PatSlice (PatIdent (Ident a)) (PatRest ..) (PatIdent (Ident b)))"},
    {P, "-1", "(PatLit (Lit - 1))"},
    {P, "-1.5..", "(PatRange (PatLit (Lit - 1.5)))"},
    {P, "b'a'..=b'z'", "(PatRange (PatLit (Lit b'a')) (PatLit (Lit b'z')))"},
    {P, "..", "(PatRest ..)"},
    {P, "A::B(x, y)",
     "(PatTupleStruct (Path (PathSegment (Ident A)) (PathSegment (Ident B))) (PatIdent (Ident x)) "
     "(PatIdent (Ident y)))"},
    {P, "A::B { x, y: 1, .. }",
     "(PatStruct (Path (PathSegment (Ident A)) (PathSegment (Ident B))) (FieldPat (PatIdent (Ident "
     "x))) (FieldPat (Member (Ident y)) (PatLit (Lit 1))) (PatRest ..))"},
    {P, "<A>::B",
     "(PatPath (QSelf (TypePath (Path (PathSegment (Ident A))))) (Path (PathSegment (Ident B))))"},
    {P, "m![]", "(PatMacro (Macro (Path (PathSegment (Ident m))) (Tokens [ ])))"},
    {P, "Some(Ok(x) | Err(x))",
     "(PatTupleStruct (Path (PathSegment (Ident Some))) (PatOr (PatTupleStruct (Path (PathSegment "
     "(Ident Ok))) (PatIdent (Ident x))) (PatTupleStruct (Path (PathSegment (Ident Err))) "
     "(PatIdent (Ident x)))))"},
    {P, "_", "(PatWild _)"},
    {P, "(a | b)", "(PatParen (PatOr (PatIdent (Ident a)) (PatIdent (Ident b))))"},
    {P, "1 | 2 | 3", "(PatOr (PatLit (Lit 1)) (PatLit (Lit 2)) (PatLit (Lit 3)))"},
    {P, "::a::B", "(PatPath (Path (PathSegment (Ident a)) (PathSegment (Ident B))))"},
    {P, "crate::A", "(PatPath (Path (PathSegment (Ident crate)) (PathSegment (Ident A))))"},
    {P, "self::A", "(PatPath (Path (PathSegment (Ident self)) (PathSegment (Ident A))))"},
    {P, "super::A", "(PatPath (Path (PathSegment (Ident super)) (PathSegment (Ident A))))"},
    {P, "Self(x)", "(PatTupleStruct (Path (PathSegment (Ident Self))) (PatIdent (Ident x)))"},
    {P, "self", "(PatIdent (Ident self))"},
    {P, "true..=false", "(PatRange (PatLit (Lit true)) (PatLit (Lit false)))"},
    {P, "const { 1 }", "(PatConst (ExprConst (Block (StmtExpr (ExprLit (Lit 1))))))"},
};

// The range rows show that a missing end leaves a single child: `5..` and `..=9` both dump as a
// range holding one literal. Which side that child is on has to come from the payload, and
// printing has to put the dots on the right side of it.
TEST(TreeExpr, PatternsPrintBack) {
  // A leading bar and the binding words `ref` and `mut` are missing from the dump, as in `| Some(x
  // @ 1..) | None` or `ref mut x`, so such rows lean on the print-back half of the check.
  for (const Case& c : kPatterns) {
    check_case(c);
  }
}

// Const arguments, and types holding expressions.
const Case kConstAndTypes[] = {
    {C, "3", "(ExprLit (Lit 3))"},
    {C, "-1", "(ExprUnary (ExprLit (Lit 1)))"},
    {C, "N", "(ExprPath (Path (PathSegment (Ident N))))"},
    {C, "true", "(ExprLit (Lit true))"},
    {C, "{ N + 1 }",
     "(ExprBlock (Block (StmtExpr (ExprBinary (ExprPath (Path (PathSegment (Ident N)))) (ExprLit "
     "(Lit 1))))))"},
    {C, "-1i8", "(ExprUnary (ExprLit (Lit 1i8)))"},
    {C, "'a'", "(ExprLit (Lit 'a'))"},
    {C, "-true", "(ExprUnary (ExprLit (Lit true)))"},
    {C, "\"s\"", "(ExprLit (Lit \"s\"))"},
    {C, "{ 1 }", "(ExprBlock (Block (StmtExpr (ExprLit (Lit 1)))))"},
    {C, "x", "(ExprPath (Path (PathSegment (Ident x))))"},
    {T, "[T; LEN]",
     "(TypeArray (TypePath (Path (PathSegment (Ident T)))) (ExprPath (Path (PathSegment (Ident "
     "LEN)))))"},
    {T, "[u8; { 'a: loop { break 'a 3 } }]",
     "(TypeArray (TypePath (Path (PathSegment (Ident u8)))) (ExprBlock (Block (StmtExpr (ExprLoop "
     "(Label (Lifetime 'a)) (Block (StmtExpr (ExprBreak (Lifetime 'a) (ExprLit (Lit 3))))))))))"},
    {T, "Foo<{ N + 1 }, 3>",
     "(TypePath (Path (PathSegment (Ident Foo) (AngleArgs (ConstArg (ExprBlock (Block (StmtExpr "
     "(ExprBinary (ExprPath (Path (PathSegment (Ident N)))) (ExprLit (Lit 1))))))) (ConstArg "
     "(ExprLit (Lit 3)))))))"},
    {T, "[u8; N]",
     "(TypeArray (TypePath (Path (PathSegment (Ident u8)))) (ExprPath (Path (PathSegment (Ident "
     "N)))))"},
    {T, "[u8; 1 + 2]",
     "(TypeArray (TypePath (Path (PathSegment (Ident u8)))) (ExprBinary (ExprLit (Lit 1)) (ExprLit "
     "(Lit 2))))"},
    {T, "[u8; { let x = 1; x }]",
     "(TypeArray (TypePath (Path (PathSegment (Ident u8)))) (ExprBlock (Block (StmtLocal (PatIdent "
     "(Ident x)) (ExprLit (Lit 1))) (StmtExpr (ExprPath (Path (PathSegment (Ident x))))))))"},
    {T, "Foo<{ 1 }>",
     "(TypePath (Path (PathSegment (Ident Foo) (AngleArgs (ConstArg (ExprBlock (Block (StmtExpr "
     "(ExprLit (Lit 1))))))))))"},
    {T, "Foo<-1>",
     "(TypePath (Path (PathSegment (Ident Foo) (AngleArgs (ConstArg (ExprUnary (ExprLit (Lit "
     "1))))))))"},
    {T, "Foo<N>",
     "(TypePath (Path (PathSegment (Ident Foo) (AngleArgs (TypePath (Path (PathSegment (Ident "
     "N))))))))"},
    {T, "[u8; f::<T>()]",
     "(TypeArray (TypePath (Path (PathSegment (Ident u8)))) (ExprCall (ExprPath (Path (PathSegment "
     "(Ident f) (AngleArgs (TypePath (Path (PathSegment (Ident T))))))))))"},
    {T, "[u8; size_of::<&'a T>()]",
     "(TypeArray (TypePath (Path (PathSegment (Ident u8)))) (ExprCall (ExprPath (Path (PathSegment "
     "(Ident size_of) (AngleArgs (TypeReference (Lifetime 'a) (TypePath (Path (PathSegment (Ident "
     "T)))))))))))"},
    {T, "[u8; { struct S<'a>(&'a u8); 1 }]",
     "(TypeArray (TypePath (Path (PathSegment (Ident u8)))) (ExprBlock (Block (StmtItem "
     "(ItemStruct (Visibility) (Ident S) (Generics (LifetimeParam (Lifetime 'a))) (DataStruct "
     "(FieldsUnnamed (Field (Visibility) (TypeReference (Lifetime 'a) (TypePath (Path (PathSegment "
     "(Ident u8)))))))))) (StmtExpr (ExprLit (Lit 1))))))"},
    {T, "[u8; { fn f<T>() {} 1 }]",
     "(TypeArray (TypePath (Path (PathSegment (Ident u8)))) (ExprBlock (Block (StmtItem (ItemFn "
     "(Visibility) (Ident f) (Generics (TypeParam (Ident T))) (ReturnType) (Block { }))) (StmtExpr "
     "(ExprLit (Lit 1))))))"},
};

// `Foo<N>` reads `N` as a type path, because a bare name in angle brackets may be either a type or
// a constant; a literal, a minus or braces make the argument a `ConstArg`. An array length has no
// such doubt: `[u8; N]` holds an `ExprPath`, and an operator expression such as `1 + 2` can stand
// there without braces.
TEST(TreeExpr, ConstArgumentsAndTypesPrintBack) {
  // The rows with a `struct` or an `fn` inside an array length take the parser from types into
  // expressions, on into items, and back into types for the field or parameter.
  for (const Case& c : kConstAndTypes) {
    check_case(c);
  }
}

// A row for input that must be refused. The entry chooses the parser as in `Case`; the rest is the
// fault as reported, its wording and the tokens at both ends. Spans are kept as text so that a row
// can be read against its input: in `a < b < c` the second `<` is column 7, written `1:7..1:8`,
// with columns counted from 1 and the end not included.
struct Fault {
  Entry entry;
  const char* text;
  // Matched in full, backticks and lists of alternatives included, so rewording a parser message
  // means changing the rows that quote it.
  const char* message;
  // Both span ends, as span_text gives them.
  const char* start;
  // Differs from `start` where a fault covers several tokens: in `loop { break 'a: loop {} }` it
  // runs from the lifetime at `1:14..1:16` to the colon at `1:16..1:17`.
  const char* end;
};

// Where the input runs out decides the span. Inside a group the closing delimiter is blamed, so
// `(x.)` points at the `)` in column 4; at the top level there is no token left, so `a +` gives
// `call_site` for both ends. A token that is present but wrong is blamed itself, and the message
// then drops the words about the end of input, as for `+ 1`.
const Fault kFaults[] = {
    {E, "a < b < c", "comparison operators cannot be chained", "1:7..1:8", "1:7..1:8"},
    {E, "a == b != c", "comparison operators cannot be chained", "1:8..1:9", "1:8..1:9"},
    {E, "x as u8.f()", "casts cannot be followed by a method call", "1:8..1:9", "1:8..1:9"},
    {E, "x as u8[0]", "casts cannot be followed by indexing", "1:8..1:9", "1:8..1:9"},
    {E, "x as u8?", "casts cannot be followed by `?`", "1:8..1:9", "1:8..1:9"},
    {E, "[1 2]", "expected `,` or `;`", "1:4..1:5", "1:4..1:5"},
    {E, "f(a b)", "expected `,`", "1:5..1:6", "1:5..1:6"},
    {E, "(x.)", "unexpected end of input, expected identifier or integer", "1:4..1:5", "1:4..1:5"},
    {E, "x.0u8", "expected unsuffixed integer", "1:3..1:6", "1:3..1:6"},
    {E, "x.1e3", "expected unsuffixed integer", "1:3..1:6", "1:3..1:6"},
    {E, "'a: x", "expected loop or block expression", "1:5..1:6", "1:5..1:6"},
    {E, "loop { break 'a: loop {} }", "parentheses required", "1:14..1:16", "1:16..1:17"},
    {E, "if x {} else y", "expected `if` or curly braces", "1:14..1:15", "1:14..1:15"},
    {E, "if S { a: 1 } {}", "unexpected token, expected `;`", "1:9..1:10", "1:9..1:10"},
    {E, "match x { A => b c }", "expected `,`", "1:18..1:19", "1:18..1:19"},
    {E, "match x { _ => {} - 1 }", "unexpected end of input, expected `=>`", "1:23..1:24",
     "1:23..1:24"},
    {E, "S { a: 1, ..b, }", "unexpected token", "1:14..1:15", "1:14..1:15"},
    {E, "|x| -> u8 x", "expected curly braces", "1:11..1:12", "1:11..1:12"},
    {E, "+ 1", "expected expression", "1:1..1:2", "1:1..1:2"},
    {E, "a +", "unexpected end of input, expected expression", "call_site", "call_site"},
    {B, "{ a b }", "unexpected token, expected `;`", "1:5..1:6", "1:5..1:6"},
    {B, "{ m!() x }", "unexpected token, expected `;`", "1:8..1:9", "1:8..1:9"},
    {B, "{ let x = 1 }", "unexpected end of input, expected `;`", "1:13..1:14", "1:13..1:14"},
    {B, "{ let x = if a { b } else { c } else { d }; }", "expected `;`", "1:33..1:37",
     "1:33..1:37"},
    {B, "{ fn f() }", "unexpected end of input, expected `;` or curly braces", "1:10..1:11",
     "1:10..1:11"},
    {P, "1..=", "unexpected end of input, expected range upper bound", "call_site", "call_site"},
    {P, "+",
     "expected one of: identifier, `::`, `<`, `_`, literal, `const`, `ref`, `mut`, `&`, "
     "parentheses, square brackets, `..`",
     "1:1..1:2", "1:1..1:2"},
    {P, "S { a, .., }", "unexpected token", "1:10..1:11", "1:10..1:11"},
    {C, "(1)", "expected one of: literal, identifier, curly braces", "1:1..1:2", "1:1..1:2"},
    {E, "t.1_0", "expected unsuffixed integer", "1:3..1:6", "1:3..1:6"},
    {E, "t.0.1e5", "expected unsuffixed integer", "1:3..1:8", "1:3..1:8"},
    {E, "t.0.1f32", "expected unsuffixed integer", "1:3..1:9", "1:3..1:9"},
    {E, "t.0e1", "expected unsuffixed integer", "1:3..1:6", "1:3..1:6"},
    {E, "x as u8 as i32 < y", "unexpected end of input, expected `,`", "call_site", "call_site"},
    {E, "return; ", "unexpected token", "1:7..1:8", "1:7..1:8"},
    {E, "x..=", "unexpected end of input, expected expression", "call_site", "call_site"},
    {B, "{ let x = S {} else { 1 }; }", "expected `;`", "1:16..1:20", "1:16..1:20"},
    {P, "box x",
     "expected one of: identifier, `::`, `<`, `_`, literal, `const`, `ref`, `mut`, `&`, "
     "parentheses, square brackets, `..`",
     "1:1..1:4", "1:1..1:4"},
    {P, "#[a] x",
     "expected one of: identifier, `::`, `<`, `_`, literal, `const`, `ref`, `mut`, `&`, "
     "parentheses, square brackets, `..`",
     "1:1..1:2", "1:1..1:2"},
};

// Counterpart of `check_case` for refused input, used by the general fault table and by the one
// for float indices. The dump and the printed tokens play no part, as `run` leaves them empty on a
// fault.
void check_fault(const Fault& f) {
  SCOPED_TRACE(f.text);
  // These rows are about faults of the grammar, so the text has to make it through the lexer
  // first. The source is needed again below to turn spans into columns.
  LexedSource src = lex_ok(f.text);
  Tree tree;
  Result r = run(src.tokens, f.entry, tree);
  // Fatal, since after a successful parse the error was never set and comparing it would say
  // nothing about the row.
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error.message, f.message);
  // The span is turned into the form the table uses, which is also where `call_site` comes from
  // for a fault past the last token.
  EXPECT_EQ(span_text(src, r.error.start), f.start);
  EXPECT_EQ(span_text(src, r.error.end), f.end);
}

// Some rows fault late because of how the earlier part was read. In `match x { _ => {} - 1 }` the
// arm ends at `{}`, so `- 1` is a new pattern that lacks its `=>`. In `x as u8 as i32 < y` the `<`
// opens type arguments of `i32`, and the input ends while they are being read. In `if S { a: 1 }
// {}` the first brace is already the body, so the colon is what does not fit.
TEST(TreeExpr, Faults) {
  // Two block rows show that a `let` with `else` refuses an initialiser ending in a brace: `let x
  // = S {} else { 1 };` faults at the `else`, where a semicolon is expected. With `y` as the
  // initialiser the same form is accepted in `kBlocks`.
  for (const Fault& f : kFaults) {
    check_fault(f);
  }
}

// ---- A float literal after `.`: two indices ----

struct FloatIndex {
  // Read as an expression, so no entry column is needed. The lexer makes one float literal of the
  // `0.1` in `t.0.1`, and the parser has to get two field accesses out of that single token.
  const char* text;
  // Both fields carry the text of the whole literal, `(Member 0.1)` twice, because they come from
  // the same token. Which part a node stands for is in its payload, which the dump does not show.
  const char* dump;
  // The printed tokens, each part of the literal on the literal's span.
  const char* printed;
};

// The rows differ in what the literal covers. In `t.0.1` it holds both indices. In `t.00.1.2` it
// gives `00` and `1`, and the integer `2` is a third field of its own. In `t.0. f` the literal
// `0.` gives one index and also the dot in front of `f`. Leading zeros stay as written, so `00`
// prints as `00`.
const FloatIndex kFloatIndices[] = {
    {"t.0.1",
     "(ExprField (ExprField (ExprPath (Path (PathSegment (Ident t)))) (Member 0.1)) (Member 0.1))",
     "t . 0 . 1"},
    {"t.00.1.2",
     "(ExprField (ExprField (ExprField (ExprPath (Path (PathSegment (Ident t)))) (Member 00.1)) "
     "(Member 00.1)) (Member 2))",
     "t . 00 . 1 . 2"},
    // `0.` then an integer: the same two accesses.
    {"t.0. 1",
     "(ExprField (ExprField (ExprPath (Path (PathSegment (Ident t)))) (Member 0.)) (Member 1))",
     "t . 0 . 1"},
    // ... or a name after it: a field, or a method call on `t.0`.
    {"t.0. f",
     "(ExprField (ExprField (ExprPath (Path (PathSegment (Ident t)))) (Member 0.)) "
     "(Member (Ident f)))",
     "t . 0 . f"},
    {"t.0. f(1)",
     "(ExprMethodCall (ExprField (ExprPath (Path (PathSegment (Ident t)))) (Member 0.)) (Ident f) "
     "(ExprLit (Lit 1)))",
     "t . 0 . f ( 1 )"},
    {"t.0.1.f()",
     "(ExprMethodCall (ExprField (ExprField (ExprPath (Path (PathSegment (Ident t)))) (Member "
     "0.1)) (Member 0.1)) (Ident f))",
     "t . 0 . 1 . f ( )"},
    // The outermost field takes the attributes.
    {"#[a] t.0.1",
     "(ExprField (Attribute (Path (PathSegment (Ident a)))) (ExprField (ExprPath (Path "
     "(PathSegment (Ident t)))) (Member 0.1)) (Member 0.1))",
     "# [ a ] t . 0 . 1"},
    {"t.0.1 + 1",
     "(ExprBinary (ExprField (ExprField (ExprPath (Path (PathSegment (Ident t)))) (Member 0.1)) "
     "(Member 0.1)) (ExprLit (Lit 1)))",
     "t . 0 . 1 + 1"},
};

// Has its own loop because the strict print-back does not apply: `t.0.1` comes in as three tokens,
// `t`, the dot and `0.1`, and prints as five.
TEST(TreeExpr, FloatIndexIsTwoFields) {
  for (const FloatIndex& c : kFloatIndices) {
    SCOPED_TRACE(c.text);
    LexedSource src = lex_ok(c.text);
    Tree tree;
    Result r = run(src.tokens, E, tree);
    // Ends the whole test on a fault, not just one row, as the loop stands in the test body itself
    // and not in a helper.
    ASSERT_TRUE(r.ok) << r.error.message;
    EXPECT_EQ(r.dump, c.dump);
    // The parts must print as separate tokens, so whatever reads the output meets two plain
    // integer indices with a dot between them, not a float. A joined dot would show as `.~` and
    // fail here.
    EXPECT_EQ(spaced_text(r.printed), c.printed);
    // Every printed part of the float literal carries its span.
    for (uint32_t i = 0; i < src.tokens.size(); ++i) {
      const Token& t = src.tokens[i];
      // Picks out the literals that were split, those with a dot in their text. The integer `2` in
      // `t.00.1.2` and the operand `1` in `t.0.1 + 1` have no dot and are passed over.
      if (t.kind != TokenKind::Literal ||
          src.tokens.text_of(i).find('.') == std::string_view::npos) {
        continue;
      }
      // Counts the printed tokens that lie on the literal's own span. The other input tokens have
      // spans of their own, so a hit must come from the split.
      uint32_t parts = 0;
      for (uint32_t j = 0; j < r.printed.size(); ++j) {
        parts += r.printed[j].span == t.span ? 1 : 0;
      }
      // Two is the least a split can give: `0.` leaves its index and its dot, with the next index
      // or name coming from another token.
      EXPECT_GE(parts, 2U);
    }
    // The index parts are marked.
    for (NodeId n = 0; n < tree.size(); ++n) {
      // Looks through the whole tree and not just at the root, since the split fields sit at
      // different depths: below a method call in `t.0.1.f()`, under the left operand in `t.0.1 +
      // 1`.
      if (tree.kind(n) == NodeKind::Member && tree.text(n).find('.') != std::string_view::npos) {
        // The two members made from `0.1` have the same text, so a reader that ignored the payload
        // would take both for the same index. A value other than `kMemberWhole` says that just a
        // part of the text counts; the test does not fix which value stands for which part.
        EXPECT_NE(tree.data(n), kMemberWhole);
      }
    }
  }
}

// Suffixes, exponents and a float after the `0.` form are not indices. The
// fault is at the literal that is not one: after `0.`, the second.
const Fault kFloatFaults[] = {
    {E, "t.0.1e5", "expected unsuffixed integer", "1:3..1:8", "1:3..1:8"},
    {E, "t.0.1f32", "expected unsuffixed integer", "1:3..1:9", "1:3..1:9"},
    {E, "t.0e1", "expected unsuffixed integer", "1:3..1:6", "1:3..1:6"},
    {E, "t.1_0", "expected unsuffixed integer", "1:3..1:6", "1:3..1:6"},
    {E, "t.0u8", "expected unsuffixed integer", "1:3..1:6", "1:3..1:6"},
    {E, "t.0. 1u8", "expected unsuffixed integer", "1:6..1:9", "1:6..1:9"},
    {E, "t.0. 1.2", "expected unsuffixed integer", "1:6..1:9", "1:6..1:9"},
    {E, "t.0. +", "expected identifier or integer", "1:6..1:7", "1:6..1:7"},
};

// The position tells which literal was refused. `t.0.1e5` holds a single literal from column 3, so
// the fault covers it up to column 8; in `t.0. 1u8` the literal `0.` is a good index and the fault
// falls on `1u8` at column 6. `t.0. 1.2` is refused there too, although `0.1` directly after the
// first dot is accepted.
TEST(TreeExpr, FloatIndexFaults) {
  for (const Fault& f : kFloatFaults) {
    // Some of these inputs also occur in `kFaults`; going through the same helper keeps the two
    // tables in one form.
    check_fault(f);
  }
}

// ---- Payloads a reader needs ----

TEST(TreeExpr, OperatorPayloads) {
  // Covers what the dump leaves out: beside its kind a node carries a number, which is the
  // operator for binary and unary nodes and a set of flags for ranges.
  struct Payload {
    const char* text;
    // Checked along with the number, because the number has no meaning without it: operator codes
    // and range flags share the one field.
    NodeKind kind;
    // A plain integer, so that the two operator enumerations and the range flags fit one column;
    // the rows cast the enumerators to it.
    uint32_t data;
  };
  // The number belongs to the root, so `a && b || c` expects `Or`: `&&` binds tighter and sits in
  // the left operand. For ranges the flags say which ends are written. A range with one child
  // dumps the same whichever side the child is on, and it takes `kRangeStart` or `kRangeEnd` to
  // tell; `..` has neither and carries just its form.
  const Payload kPayloads[] = {
      {"a + b", NodeKind::ExprBinary, static_cast<uint32_t>(BinaryOp::Add)},
      {"a <<= b", NodeKind::ExprBinary, static_cast<uint32_t>(BinaryOp::ShlAssign)},
      {"a && b || c", NodeKind::ExprBinary, static_cast<uint32_t>(BinaryOp::Or)},
      {"a != b", NodeKind::ExprBinary, static_cast<uint32_t>(BinaryOp::Ne)},
      {"-a", NodeKind::ExprUnary, static_cast<uint32_t>(UnaryOp::Neg)},
      {"!a", NodeKind::ExprUnary, static_cast<uint32_t>(UnaryOp::Not)},
      {"*a", NodeKind::ExprUnary, static_cast<uint32_t>(UnaryOp::Deref)},
      {"a..", NodeKind::ExprRange, kRangeHalfOpen | kRangeStart},
      {"..=b", NodeKind::ExprRange, kRangeClosed | kRangeEnd},
      {"a..b", NodeKind::ExprRange, kRangeHalfOpen | kRangeStart | kRangeEnd},
      {"..", NodeKind::ExprRange, kRangeHalfOpen},
  };
  for (const Payload& c : kPayloads) {
    SCOPED_TRACE(c.text);
    LexedSource src = lex_ok(c.text);
    Tree tree;
    // The printed tokens and the dump are dropped; what counts is that the tree was filled, as the
    // next two checks read it. A fault stops the test here, since node 0 may then be missing.
    ASSERT_TRUE(run(src.tokens, E, tree).ok);
    // Node 0 is the root of the expression: a node comes before its descendants in the tree, and
    // the input is one expression.
    EXPECT_EQ(tree.kind(0), c.kind);
    EXPECT_EQ(tree.data(0), c.data);
  }
  // The old `...` form dumps like the other ranges, so its flag is checked here. It exists in
  // patterns, which is why this input goes through the pattern entry and stands apart from the
  // expression rows.
  LexedSource pat = lex_ok("1...2");
  Tree pt;
  ASSERT_TRUE(run(pat.tokens, P, pt).ok);
  // Both ends are present, and a flag of its own takes the place of `kRangeHalfOpen` or
  // `kRangeClosed`. Printing has to give back three dots, which neither of those two would call
  // for.
  EXPECT_EQ(pt.data(0), kRangeObsolete | kRangeStart | kRangeEnd);
}

// ---- Walks and substitutions reach every type and lifetime ----

// The lifetimes and type paths in a subtree, in order: `'a`, `T`.
auto reached(const Tree& tree, NodeId root) -> std::string {
  // A plain scan does the work of a recursive walk: a node and its descendants have consecutive
  // ids, parents ahead of children and siblings in source order. The result therefore lists names
  // as they are met, repeats included, so `S<'c>` gives `S 'c`.
  std::string out;
  // Starts at `root` itself, so a root that is a type path is listed too, as `Foo` is in `Foo<{
  // size_of::<&'f T>() }>`.
  for (NodeId n = root; n < tree.end(root); ++n) {
    if (tree.kind(n) == NodeKind::Lifetime) {
      // `name_of` gives the name without its quote, which is put back here so that a lifetime `'a`
      // cannot be taken for a type `a` in the expected text.
      out += (out.empty() ? "'" : " '");
      out += tree.name_of(n);
    } else if (tree.kind(n) == NodeKind::TypePath) {
      // Goes down by kind, from the type's path to a segment and its name. Arguments in angle
      // brackets are not followed here; they are nodes of the same subtree and the outer loop gets
      // to them on its own, so they are listed after the name and not twice.
      NodeId ident = tree.child(tree.child(tree.child(n, NodeKind::Path), NodeKind::PathSegment),
                                NodeKind::Ident);
      // A type path in which no such name was found adds nothing, and the scan goes on with its
      // descendants.
      if (ident != kNoNode) {
        out += (out.empty() ? "" : " ");
        out += tree.text(ident);
      }
    }
  }
  return out;
}

// Types and lifetimes must be nodes wherever they are written, even in an item within a block
// within an array length; parts kept as raw tokens would be invisible to a scan by kind. The rows
// are parsed as types, and a second check makes sure that reading the insides did not cost the
// exact print-back.
TEST(TreeExpr, WalksReachInsideItemsInBlocks) {
  struct Reach {
    // A complete type, so an array's own element type is met first and heads the list, as `u8`
    // does in many rows.
    const char* type;
    // Names in the order met, separated by spaces, with repeats. The row with `'a: loop { break 'a
    // 3 }` ends in `'a 'a`, once for the label and once for the `break`.
    const char* seen;
  };
  // What is left out matters as much as what is listed. In `T::N + <[V]>::LEN` the `T` is part of
  // an expression path and is not listed, whereas `V` stands inside a type. In `impl<'c> Tr<X> for
  // S<'c>` the trait name `Tr` is a path but not a type, so the list goes from `'c` straight to
  // `X`. Macro arguments stay tokens, so `m!(T, &'a u8)` adds nothing.
  const Reach kReach[] = {
      // Types and lifetimes inside expressions.
      {"[u8; N]", "u8"},
      {"[T; size_of::<T>()]", "T T"},
      {"[u8; { 'a: loop { break 'a 3 } }]", "u8 'a 'a"},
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
      // Items inside blocks.
      {"[u8; { struct S<'a>(&'a u8); 1 }]", "u8 'a 'a u8"},
      {"[u8; { fn f<'b, T: Tr<'b>>(x: &'b T) -> V where T: W { 0 } 1 }]", "u8 'b 'b 'b T V T"},
      {"[u8; { impl<'c> Tr<X> for S<'c> { type A = B<'c>; fn f(&'c self) {} } 1 }]",
       "u8 'c X S 'c B 'c 'c"},
      {"[u8; { trait Tr<'d>: Sup<'d> { const N: Q; fn g(&self) -> R<'d>; } 1 }]",
       "u8 'd 'd Q R 'd"},
      {"[u8; { type A<'e> = &'e E; static S: F = 0; const C: G = 0; 1 }]", "u8 'e 'e E F G"},
      {"[u8; { enum En<'f> { V(&'f H) } union Un { u: I } 1 }]", "u8 'f 'f H I"},
      {"[u8; { mod m { struct M(J); } extern \"C\" { fn k(x: K); } 1 }]", "u8 J K"},
      {"[u8; { let x: &'g L = { fn h() -> M { 0 } h() }; 1 }]", "u8 'g L M"},
      // Expression paths and macro bodies are not types.
      {"[u8; { const X: T = T; m!(U); 1 }]", "u8 T"},
  };
  for (const Reach& r : kReach) {
    SCOPED_TRACE(r.type);
    LexedSource src = lex_ok(r.type);
    Tree tree;
    // `T` is the entry for types here, not one of the type names in the rows.
    Result res = run(src.tokens, T, tree);
    ASSERT_TRUE(res.ok) << res.error.message;
    // Node 0 covers the whole input, since a row is one type.
    EXPECT_EQ(reached(tree, 0), r.seen);
    // The same tree, now held against its input tokens: items taken apart into nodes must still
    // print with the spacing and spans they were written with.
    EXPECT_EQ(print_back_difference(tree, res.printed), "");
  }
}

// Every lifetime written `'vl`, and the type path `T` written `U`.
class Rename : public Substitution {
 public:
  // A hook returns true when it has written the replacement itself, and false to have the node
  // printed as it stands. This one takes over for the lifetimes it is given, whatever their name,
  // `break` targets included, as the expected text in the test below shows.
  auto lifetime(const Tree& tree, NodeId n, TokenStream& out) const -> bool override {
    // The replacement takes over the span of the node it stands for, so a message about the
    // renamed token would still point at the source text.
    Span span = tree.span(n);
    // A lifetime is two tokens, a quote and a name, and the quote has to be joined to what
    // follows. `spaced_text` shows the join as `'~ vl`, so a quote pushed with `Spacing::Alone`
    // would fail the comparison.
    out.punct('\'', Spacing::Joint, span);
    out.ident("vl", span);
    return true;
  }
  // Replaces just the plain type `T`. The tests ahead of the write turn away paths of several
  // segments, a segment with arguments, and other names. Nothing goes into `out` until they have
  // passed, so a path that is declined is not preceded by stray tokens.
  auto type_path(const Tree& tree, NodeId n, TokenStream& out) const -> bool override {
    NodeId path = tree.child(n, NodeKind::Path);
    // The missing path is tested first, so the count is not asked of `kNoNode`. A path such as
    // `a::T` has two children and is declined: its last name is not the bare type being renamed.
    if (path == kNoNode || tree.child_count(path) != 1) {
      return false;
    }
    // With the count known to be one, the first child is the sole segment.
    NodeId seg = tree.first_child(path);
    // One child means a bare name. `T<X>` has its arguments as a second child and is declined,
    // since a replacement by one token would drop them. The text is read after the count has shown
    // that there is a child to read.
    if (tree.child_count(seg) != 1 || tree.text(tree.first_child(seg)) != "T") {
      return false;
    }
    // One token takes the place of the whole path, on the span of the type node.
    out.ident("U", tree.span(n));
    return true;
  }
};

// The hooks have to be asked at nodes far below the root: in a struct inside a block, in the type
// of a `let`, in the arguments of `size_of::<T>` and in the `<T as Tr>` prefix of an expression
// path. A printer that copied such parts straight from the input would leave the old names in
// them.
TEST(TreeExpr, SubstitutionReachesInsideBlocksAndItems) {
  // `T` is written seven times: five times as a type and twice as an expression, after `break 'a`
  // and at the very end. The lifetime `'a` is written four times: once as a parameter, twice in a
  // reference and once as the target of `break`.
  const char* text =
      "[T; { struct S<'a>(&'a T); let x: &'a T = loop { break 'a T; }; size_of::<T>() + <T as "
      "Tr>::N + T }]";
  LexedSource src = lex_ok(text);
  Tree tree;
  // `run` also prints the tree, without a substitution; that output is dropped and the same tree
  // is printed again below.
  ASSERT_TRUE(run(src.tokens, T, tree).ok);
  TokenStream out;
  Rename rename;
  // Starts at node 0, the array type, which is not a type path itself, so the printer goes on into
  // its parts and asks the hooks there. The hooks are passed by pointer as the last argument,
  // which `run` leaves out to get the input back.
  print(tree, 0, out, &rename);
  // Two `T` remain, both expression paths, which the type hook does not rename. The marks show
  // that the new lifetimes have their quote joined, and that an untouched `::` keeps its joined
  // colon next to a renamed argument, as in `size_of :~ : < U >`.
  EXPECT_EQ(spaced_text(out),
            "[ U ; { struct S < '~ vl > ( & '~ vl U ) ; let x : & '~ vl U = loop { break '~ vl T "
            "; } ; size_of :~ : < U > ( ) + < U as Tr > :~ : N + T } ]");
}

// ---- Nesting ----

auto repeated(std::string_view part, size_t n) -> std::string {
  std::string out;
  // Reserved up front because parts are repeated up to 100000 times; the size is exact, so the
  // appends have room from the start. A count of zero gives an empty string.
  out.reserve(part.size() * n);
  for (size_t i = 0; i < n; ++i) {
    out += part;
  }
  return out;
}

// Deep input gives the nesting fault at the token where the limit is
// reached, never a crash; the tree of moderately deep input prints back.
TEST(TreeExpr, DeepNesting) {
  // Far beyond the limit of 1024 levels, so a parser that recursed with the input and did not
  // count would need a very deep stack to get through.
  const size_t n = 100000;
  struct Deep {
    // An owned string, since the inputs are put together at run time and run to a hundred thousand
    // characters and more.
    std::string text;
    // Both span ends of the fault.
    const char* start;
    // The same as `start` in these rows, because the limit is met at a single token.
    const char* end;
  };
  // Levels are not the same as brackets in the text. Nested parentheses, minus signs and square
  // brackets get through 256 times and fault at column 257, which works out at four of the 1024
  // levels for each. A chain of `?` uses about one level per link: with `x` in column 1, the fault
  // at column 1023 is the 1022nd mark. In the sum a step is four characters long, so column 4103
  // is the `+` of step 1026.
  const Deep kDeep[] = {
      {repeated("(", n) + "1" + repeated(")", n), "1:257..1:258", "1:257..1:258"},
      {repeated("-", n) + "1", "1:257..1:258", "1:257..1:258"},
      {repeated("& ", n) + "x", "1:513..1:514", "1:513..1:514"},
      {"1" + repeated(" + 1", n), "1:4103..1:4104", "1:4103..1:4104"},
      {"x" + repeated(".f()", n), "1:4086..1:4087", "1:4086..1:4087"},
      {"x" + repeated("?", n), "1:1023..1:1024", "1:1023..1:1024"},
      {"x" + repeated(".0.1", n), "1:4086..1:4087", "1:4086..1:4087"},
      {repeated("{ ", n) + repeated("} ", n), "1:257..1:258", "1:257..1:258"},
      {"if a {}" + repeated(" else if a {}", n), "1:3306..1:3307", "1:3306..1:3307"},
      {repeated("|x| ", n) + "x", "1:1022..1:1023", "1:1022..1:1023"},
      {repeated("[", n) + repeated("]", n), "1:257..1:258", "1:257..1:258"},
      {"match x { _ => " + repeated("match x { _ => ", n) + "1" + repeated(" }", n) + " }",
       "1:3832..1:3833", "1:3832..1:3833"},
      {"|" + repeated("&", n) + "x| x", "1:257..1:258", "1:257..1:258"},
      {"{ let " + repeated("(", n) + "x" + repeated(")", n) + " = 1; }", "1:261..1:262",
       "1:261..1:262"},
      {"x = " + repeated("a = ", n) + "1", "1:1025..1:1026", "1:1025..1:1026"},
      {repeated("..", n), "1:257..1:258", "1:257..1:258"},
  };
  for (const Deep& d : kDeep) {
    // Cut to 40 characters, as the whole input would swamp the failure message.
    SCOPED_TRACE(d.text.substr(0, 40));
    LexedSource src = lex_ok(d.text);
    Tree tree;
    // The expression entry serves the rows that start with a brace as well, since a block is an
    // expression.
    Result r = run(src.tokens, E, tree);
    ASSERT_FALSE(r.ok);
    // The same message for the different constructs, whichever of them uses up the levels.
    EXPECT_EQ(r.error.message, "nesting too deep: more than 1024 levels");
    // The position shows that parsing stopped when the limit was met and did not run on to the
    // end. In the `let` row six characters come before the first parenthesis, so column 261 is the
    // 255th one, two earlier than for bare parentheses: the block and the `let` have used up
    // levels first. A change to how many levels a construct takes moves these columns.
    EXPECT_EQ(span_text(src, r.error.start), d.start);
    EXPECT_EQ(span_text(src, r.error.end), d.end);
  }
  // The nested and chained rows keep below the points found above: 200 parentheses against 256,
  // 500 additions or calls against a little over 1000. The two rows built from `n` go far past the
  // limit and are still accepted, so the limit is a fault for expressions and patterns but not for
  // items inside a block.
  const std::string kFine[] = {
      repeated("(", 200) + "1" + repeated(")", 200),
      "1" + repeated(" + 1", 500),
      repeated("- ", 200) + "x",
      "x" + repeated(".f()", 500),
      "x" + repeated(" = a", 200),
      repeated("x.a().f(", 100) + "x" + repeated(").g()", 100),
      repeated("{ fn f() ", 50) + "1" + repeated(" }", 50),
      // Items too deep to read whole are kept as their tokens.
      repeated("{ fn f() ", n) + repeated("} ", n),
      repeated("{ mod m { ", n / 2) + repeated("} } ", n / 2),
  };
  for (const std::string& text : kFine) {
    SCOPED_TRACE(text.substr(0, 40));
    LexedSource src = lex_ok(text);
    Tree tree;
    Result r = run(src.tokens, E, tree);
    // Shows the parser's own message on failure, which would tell a nesting fault from a plain
    // syntax fault.
    ASSERT_TRUE(r.ok) << r.error.message;
    // The dump of such inputs would be very long, so print-back is the sole comparison; it also
    // covers the items that were kept as tokens.
    EXPECT_EQ(print_back_difference(tree, r.printed), "");
  }
}

// A macro's `$e:expr` arrives in a none-delimited group: it stays one
// operand whatever operators it holds, and prints with its group.
TEST(TreeExpr, InvisibleGroups) {
  // Numbered spans set the tokens apart, as there is no source text for them to come from; a token
  // printed on the wrong span then shows in the comparison.
  auto sp = [](uint32_t id) { return Span::from_id(id); };
  TokenStream ts;
  // The stream is put together token by token because a group without visible delimiters has no
  // spelling in source text. It still has spans of its own, which must come back when the tree is
  // printed.
  ts.open(Delim::None, GroupSpans{sp(1), sp(2), sp(3)});
  ts.ident("a", sp(4));
  ts.punct('+', Spacing::Alone, sp(5));
  ts.ident("b", sp(6));
  // Ends the open group, so the `*` that follows stands beside the group and not in it.
  ts.close();
  // Without the group the tokens would read `a + b * 2`, with the product inside the sum. The
  // group makes `a + b` the left operand as a whole, as parentheses would.
  ts.punct('*', Spacing::Alone, sp(7));
  ts.literal("2", sp(8));
  Tree tree;
  Result r = run(ts, E, tree);
  ASSERT_TRUE(r.ok) << r.error.message;
  // The product is the root and the sum sits below an `ExprGroup`, which keeps the place of the
  // invisible delimiters in the tree; visible parentheses would give an `ExprParen`.
  EXPECT_EQ(
      r.dump,
      "(ExprBinary (ExprGroup (ExprBinary (ExprPath (Path (PathSegment (Ident a)))) (ExprPath "
      "(Path (PathSegment (Ident b)))))) (ExprLit (Lit 2)))");
  // The strict comparison applies to this half: the invisible delimiters are among the tokens
  // expected back.
  EXPECT_EQ(print_back_difference(tree, r.printed), "");

  // A group that goes on as a path is read through: `$m!()`.
  TokenStream mac;
  // The same kind of group, now around just `m` and followed by `!`. Taken as a finished operand
  // it would leave the `!` with nothing to belong to; read through, the name becomes the path of a
  // macro call.
  mac.open(Delim::None, GroupSpans{sp(1), sp(2), sp(3)});
  mac.ident("m", sp(4));
  mac.close();
  mac.punct('!', Spacing::Alone, sp(5));
  mac.open(Delim::Paren, GroupSpans{sp(6), sp(7), sp(8)});
  mac.close();
  Tree mt;
  Result m = run(mac, E, mt);
  ASSERT_TRUE(m.ok) << m.error.message;
  // No `ExprGroup` appears, in contrast to the first half, so the shape of the tree is that of a
  // plain `m!()`.
  EXPECT_EQ(m.dump, "(ExprMacro (Macro (Path (PathSegment (Ident m))) (Tokens ( ))))");
  // The group's delimiters are not printed.
  TokenStream printed;
  // The expected output is built by hand, since it is not the input: six records go in and four
  // come out, `m`, `!` and the two parentheses, on the spans they had.
  printed.ident("m", sp(4));
  printed.punct('!', Spacing::Alone, sp(5));
  printed.open(Delim::Paren, GroupSpans{sp(6), sp(7), sp(8)});
  printed.close();
  // Compared with the stream built above and not through `print_back_difference`, which measures
  // against the input and its two extra delimiters.
  EXPECT_TRUE(corpus::same_printed(m.printed, printed)) << to_text(m.printed);
}

}  // namespace
}  // namespace vl
