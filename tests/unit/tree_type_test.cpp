// The flat tree's types and paths: each case's dump or fault, and what
// parses prints back to its input.
#include "quote/token_builder.h"
#include "tree/views.h"
#include "tree_support.h"

namespace vl::test {
namespace {

// Wraps parse_qpath in an ExprPath node, since the qualified path parser adds no wrapper of its
// own: it leaves an optional QSelf and a Path, which the dump shows as the children of ExprPath.
// For `a::b` the result is one root, `(ExprPath (Path ...))`. The signature matches type_grammar,
// so tree_dump can hand it to parse_tree like any other grammar.
auto expr_path_grammar(Parser& p) -> Status {
  // The node has to be opened before anything is parsed. Nodes are numbered in the order they are
  // opened, so this one becomes root 0, and what parse_qpath adds before the close falls under it.
  NodeId n = p.open(NodeKind::ExprPath);
  // `true` asks for expression style, where generic arguments need `::` in front of `<`. On `a<T>`
  // the path therefore ends after `a`, and the leftover `<` is the fault at 1:2..1:3, while
  // `a::<T>` would be read as one segment with arguments. A fault returns from here with the node
  // still open. That does no harm in the tables, because tree_dump_tokens then returns the fault's
  // text and never dumps or prints the tree.
  VL_TRY_STATUS(parse_qpath(p, true));
  p.close(n);
  return ok_status();
}
// No node is opened here because parse_path_mod_style makes the Path itself the root, so
// expectations in kModPaths begin with `(Path` and not with `(ExprPath`.
auto mod_path_grammar(Parser& p) -> Status { return parse_path_mod_style(p); }

// check_table takes a plain function pointer from text to string, which leaves no room for a
// grammar argument. This function fixes the grammar, as type_tree does for types. Going through
// tree_dump also means that a text that parses is checked for printing back to its tokens, even
// though the table states just the dump.
auto expr_path_tree(std::string_view text) -> std::string {
  return tree_dump(text, expr_path_grammar);
}
// The same binding for mod style paths, so that kModPaths can share check_table and the print back
// check with the other tables.
auto mod_path_tree(std::string_view text) -> std::string {
  return tree_dump(text, mod_path_grammar);
}

// Flags stand in brackets after the kind, and a node without children shows its own tokens, as in
// `(TypeNever !)`. Adjacent literals join, so the line breaks inside an expectation mean nothing,
// but the spaces before them count. The number on QSelf says how many leading segments of the Path
// name the trait: `<T as ::a::B>::C` gives 2, for `a` and `B`, and leaves `C` as the associated
// part. `<T>::Assoc` has no `as`, so its zero is not printed, and the `::` after `>` is recorded
// as the Path's leading colon.
const TreeCase kTypes[] = {
    {"u8", "(TypePath (Path (PathSegment (Ident u8))))"},
    {"&'a mut T", "(TypeReference[mut] (Lifetime 'a) (TypePath (Path (PathSegment (Ident T)))))"},
    {"&&T", "(TypeReference (TypeReference (TypePath (Path (PathSegment (Ident T))))))"},
    {"*const [u8]", "(TypePtr[const] (TypeSlice (TypePath (Path (PathSegment (Ident u8))))))"},
    {"*mut ()", "(TypePtr[mut] (TypeTuple ( )))"},
    {"[u8; 4]", "(TypeArray (TypePath (Path (PathSegment (Ident u8)))) (ExprLit (Lit 4)))"},
    {"[u8; 0x10_usize]",
     "(TypeArray (TypePath (Path (PathSegment (Ident u8)))) (ExprLit (Lit 0x10_usize)))"},
    {"[u8; 2 * N]",
     "(TypeArray (TypePath (Path (PathSegment (Ident u8)))) (ExprBinary (ExprLit (Lit 2)) "
     "(ExprPath (Path (PathSegment (Ident N))))))"},
    {"[T; N]",
     "(TypeArray (TypePath (Path (PathSegment (Ident T)))) (ExprPath (Path (PathSegment (Ident "
     "N)))))"},
    {"(T,)", "(TypeTuple[trailing] (TypePath (Path (PathSegment (Ident T)))))"},
    {"(T)", "(TypeParen (TypePath (Path (PathSegment (Ident T)))))"},
    {"(A, B)",
     "(TypeTuple (TypePath (Path (PathSegment (Ident A)))) (TypePath (Path (PathSegment (Ident "
     "B)))))"},
    {"!", "(TypeNever !)"},
    {"_", "(TypeInfer _)"},
    {"::std::vec::Vec<u8>",
     "(TypePath (Path[leading_colon] (PathSegment (Ident std)) (PathSegment (Ident vec)) "
     "(PathSegment (Ident Vec) (AngleArgs (TypePath (Path (PathSegment (Ident u8))))))))"},
    {"crate::A", "(TypePath (Path (PathSegment (Ident crate)) (PathSegment (Ident A))))"},
    {"self::A", "(TypePath (Path (PathSegment (Ident self)) (PathSegment (Ident A))))"},
    {"super::super::A",
     "(TypePath (Path (PathSegment (Ident super)) (PathSegment (Ident super)) (PathSegment (Ident "
     "A))))"},
    {"Self", "(TypePath (Path (PathSegment (Ident Self))))"},
    {"Self::Assoc", "(TypePath (Path (PathSegment (Ident Self)) (PathSegment (Ident Assoc))))"},
    {"Vec::<u8>",
     "(TypePath (Path (PathSegment (Ident Vec) (AngleArgs[turbofish] (TypePath (Path (PathSegment "
     "(Ident u8))))))))"},
    {"A<'a, 'static, '_>",
     "(TypePath (Path (PathSegment (Ident A) (AngleArgs (Lifetime 'a) (Lifetime 'static) (Lifetime "
     "'_)))))"},
    {"A<3, -1, { N + 1 }, true, N>",
     "(TypePath (Path (PathSegment (Ident A) (AngleArgs (ConstArg (ExprLit (Lit 3))) (ConstArg "
     "(ExprUnary (ExprLit (Lit 1)))) (ConstArg (ExprBlock (Block (StmtExpr (ExprBinary (ExprPath "
     "(Path (PathSegment (Ident N)))) (ExprLit (Lit 1))))))) (ConstArg (ExprLit (Lit true))) "
     "(TypePath (Path (PathSegment (Ident N))))))))"},
    {"Iterator<Item = u8>",
     "(TypePath (Path (PathSegment (Ident Iterator) (AngleArgs (AssocType (Ident Item) (TypePath "
     "(Path (PathSegment (Ident u8)))))))))"},
    {"LendingIter<Item<'a> = &'a u8>",
     "(TypePath (Path (PathSegment (Ident LendingIter) (AngleArgs (AssocType (Ident Item) "
     "(AngleArgs (Lifetime 'a)) (TypeReference (Lifetime 'a) (TypePath (Path (PathSegment (Ident "
     "u8))))))))))"},
    {"Tr<N = 3>",
     "(TypePath (Path (PathSegment (Ident Tr) (AngleArgs (AssocConst (Ident N) (ConstArg (ExprLit "
     "(Lit 3))))))))"},
    {"Tr<Item: Copy + 'a>",
     "(TypePath (Path (PathSegment (Ident Tr) (AngleArgs (Constraint (Ident Item) (TraitBound "
     "(Path (PathSegment (Ident Copy)))) (Lifetime 'a))))))"},
    {"Box<dyn Fn(u8, &str) -> bool + Send + 'a>",
     "(TypePath (Path (PathSegment (Ident Box) (AngleArgs (TypeTraitObject[dyn] (TraitBound (Path "
     "(PathSegment (Ident Fn) (ParenArgs (TypePath (Path (PathSegment (Ident u8)))) (TypeReference "
     "(TypePath (Path (PathSegment (Ident str))))) (ReturnType (TypePath (Path (PathSegment (Ident "
     "bool))))))))) (TraitBound (Path (PathSegment (Ident Send)))) (Lifetime 'a))))))"},
    {"Box<Trait + Send>",
     "(TypePath (Path (PathSegment (Ident Box) (AngleArgs (TypeTraitObject (TraitBound (Path "
     "(PathSegment (Ident Trait)))) (TraitBound (Path (PathSegment (Ident Send)))))))))"},
    {"Fn::(u8)",
     "(TypePath (Path (PathSegment (Ident Fn) (ParenArgs[turbofish] (TypePath (Path (PathSegment "
     "(Ident u8)))) (ReturnType)))))"},
    {"<T as Trait<X>>::Assoc",
     "(TypePath (QSelf[as]=1 (TypePath (Path (PathSegment (Ident T))))) (Path (PathSegment (Ident "
     "Trait) (AngleArgs (TypePath (Path (PathSegment (Ident X)))))) (PathSegment (Ident Assoc))))"},
    {"<T>::Assoc",
     "(TypePath (QSelf (TypePath (Path (PathSegment (Ident T))))) (Path[leading_colon] "
     "(PathSegment (Ident Assoc))))"},
    {"<<A as B>::C as D>::E",
     "(TypePath (QSelf[as]=1 (TypePath (QSelf[as]=1 (TypePath (Path (PathSegment (Ident A))))) "
     "(Path (PathSegment (Ident B)) (PathSegment (Ident C))))) (Path (PathSegment (Ident D)) "
     "(PathSegment (Ident E))))"},
    {"<Vec<T>>::Item",
     "(TypePath (QSelf (TypePath (Path (PathSegment (Ident Vec) (AngleArgs (TypePath (Path "
     "(PathSegment (Ident T))))))))) (Path[leading_colon] (PathSegment (Ident Item))))"},
    {"<T as ::a::B>::C",
     "(TypePath (QSelf[as]=2 (TypePath (Path (PathSegment (Ident T))))) (Path[leading_colon] "
     "(PathSegment (Ident a)) (PathSegment (Ident B)) (PathSegment (Ident C))))"},
    {"fn()", "(TypeBareFn (ReturnType))"},
    {"for<'a> unsafe extern \"C\" fn(x: &'a u8, _: i32, ...) -> !",
     "(TypeBareFn[unsafe] (BoundLifetimes (LifetimeParam (Lifetime 'a))) (Abi (Lit \"C\")) "
     "(BareFnArg[named] (Ident x) (TypeReference (Lifetime 'a) (TypePath (Path (PathSegment (Ident "
     "u8)))))) (BareFnArg[named] (Ident _) (TypePath (Path (PathSegment (Ident i32))))) "
     "(BareVariadic ...) (ReturnType (TypeNever !)))"},
    {"extern fn(#[attr] u8)",
     "(TypeBareFn (Abi extern) (BareFnArg (Attribute (Path (PathSegment (Ident attr)))) (TypePath "
     "(Path (PathSegment (Ident u8))))) (ReturnType))"},
    {"unsafe extern \"C\" fn(fmt: *const u8, args: ...)",
     "(TypeBareFn[unsafe] (Abi (Lit \"C\")) (BareFnArg[named] (Ident fmt) (TypePtr[const] "
     "(TypePath (Path (PathSegment (Ident u8)))))) (BareVariadic[named] (Ident args)) "
     "(ReturnType))"},
    {"dyn Trait", "(TypeTraitObject[dyn] (TraitBound (Path (PathSegment (Ident Trait)))))"},
    {"dyn 'a + Trait",
     "(TypeTraitObject[dyn] (Lifetime 'a) (TraitBound (Path (PathSegment (Ident Trait)))))"},
    {"dyn for<'a> Fn(&'a u8)",
     "(TypeTraitObject[dyn] (TraitBound (BoundLifetimes (LifetimeParam (Lifetime 'a))) (Path "
     "(PathSegment (Ident Fn) (ParenArgs (TypeReference (Lifetime 'a) (TypePath (Path (PathSegment "
     "(Ident u8))))) (ReturnType))))))"},
    {"dyn::x::Y",
     "(TypePath (Path (PathSegment (Ident dyn)) (PathSegment (Ident x)) (PathSegment (Ident Y))))"},
    {"Vec<dyn>",
     "(TypePath (Path (PathSegment (Ident Vec) (AngleArgs (TypePath (Path (PathSegment (Ident "
     "dyn))))))))"},
    {"dyn (Trait) + ?Sized",
     "(TypeTraitObject[dyn] (TraitBound[paren] (Path (PathSegment (Ident Trait)))) "
     "(TraitBound[maybe] (Path (PathSegment (Ident Sized)))))"},
    {"(Trait) + Send",
     "(TypeTraitObject (TraitBound[paren] (Path (PathSegment (Ident Trait)))) (TraitBound (Path "
     "(PathSegment (Ident Send)))))"},
    {"(?Sized)", "(TypeTraitObject (TraitBound[maybe,paren] (Path (PathSegment (Ident Sized)))))"},
    {"('a + Trait)",
     "(TypeParen (TypeTraitObject (Lifetime 'a) (TraitBound (Path (PathSegment (Ident Trait))))))"},
    {"for<'a> Tr<'a> + Send",
     "(TypeTraitObject (TraitBound (BoundLifetimes (LifetimeParam (Lifetime 'a))) (Path "
     "(PathSegment (Ident Tr) (AngleArgs (Lifetime 'a))))) (TraitBound (Path (PathSegment (Ident "
     "Send)))))"},
    {"impl Iterator<Item = u8> + use<'a, T> + 'a",
     "(TypeImplTrait (TraitBound (Path (PathSegment (Ident Iterator) (AngleArgs (AssocType (Ident "
     "Item) (TypePath (Path (PathSegment (Ident u8))))))))) (PreciseCapture (Lifetime 'a) (Ident "
     "T)) (Lifetime 'a))"},
    {"impl ~const Tr + const Tr2 + async Fn() + !Send",
     "(TypeImplTrait (TraitBound[const,tilde] (Path (PathSegment (Ident Tr)))) (TraitBound[const] "
     "(Path (PathSegment (Ident Tr2)))) (TraitBound[async] (Path (PathSegment (Ident Fn) "
     "(ParenArgs (ReturnType))))) (TraitBound[negative] (Path (PathSegment (Ident Send)))))"},
    {"m!(&'a T)", "(TypeMacro (Macro (Path (PathSegment (Ident m))) (Tokens ( & 'a T ))))"},
    {"a::m![1, 2]",
     "(TypeMacro (Macro (Path (PathSegment (Ident a)) (PathSegment (Ident m))) (Tokens [ 1 , 2 "
     "])))"},
    {"&'a dyn Tr + Send", "error: unexpected token 1:12..1:13 1:12..1:13"},
    {"&(dyn Tr + Send)",
     "(TypeReference (TypeParen (TypeTraitObject[dyn] (TraitBound (Path (PathSegment (Ident Tr)))) "
     "(TraitBound (Path (PathSegment (Ident Send)))))))"},
    {"Option<fn() -> Vec<u8>>",
     "(TypePath (Path (PathSegment (Ident Option) (AngleArgs (TypeBareFn (ReturnType (TypePath "
     "(Path (PathSegment (Ident Vec) (AngleArgs (TypePath (Path (PathSegment (Ident "
     "u8))))))))))))))"},
    {"r#type::r#async",
     "(TypePath (Path (PathSegment (Ident r#type)) (PathSegment (Ident r#async))))"},
    {"union", "(TypePath (Path (PathSegment (Ident union))))"},
    {"Vec<Vec<u8>>",
     "(TypePath (Path (PathSegment (Ident Vec) (AngleArgs (TypePath (Path (PathSegment (Ident Vec) "
     "(AngleArgs (TypePath (Path (PathSegment (Ident u8))))))))))))"},
    {"a::b::<c>::d",
     "(TypePath (Path (PathSegment (Ident a)) (PathSegment (Ident b) (AngleArgs[turbofish] "
     "(TypePath (Path (PathSegment (Ident c)))))) (PathSegment (Ident d))))"},
    {"<T as a::B<C>>::D<E>",
     "(TypePath (QSelf[as]=2 (TypePath (Path (PathSegment (Ident T))))) (Path (PathSegment (Ident "
     "a)) (PathSegment (Ident B) (AngleArgs (TypePath (Path (PathSegment (Ident C)))))) "
     "(PathSegment (Ident D) (AngleArgs (TypePath (Path (PathSegment (Ident E))))))))"},
    {"<Self>::X",
     "(TypePath (QSelf (TypePath (Path (PathSegment (Ident Self))))) (Path[leading_colon] "
     "(PathSegment (Ident X))))"},
    {"Self::A<B>",
     "(TypePath (Path (PathSegment (Ident Self)) (PathSegment (Ident A) (AngleArgs (TypePath (Path "
     "(PathSegment (Ident B))))))))"},
    {"Fn() -> &'a T",
     "(TypePath (Path (PathSegment (Ident Fn) (ParenArgs (ReturnType (TypeReference (Lifetime 'a) "
     "(TypePath (Path (PathSegment (Ident T))))))))))"},
    {"&'a &'b mut T",
     "(TypeReference (Lifetime 'a) (TypeReference[mut] (Lifetime 'b) (TypePath (Path (PathSegment "
     "(Ident T))))))"},
    {"*const *mut T", "(TypePtr[const] (TypePtr[mut] (TypePath (Path (PathSegment (Ident T))))))"},
    {"fn(...)", "(TypeBareFn (BareVariadic ...) (ReturnType))"},
    {"extern r\"C\" fn()", "(TypeBareFn (Abi (Lit r\"C\")) (ReturnType))"},
    {"m!{x y}", "(TypeMacro (Macro (Path (PathSegment (Ident m))) (Tokens { x y })))"},
    {"m! [a]", "(TypeMacro (Macro (Path (PathSegment (Ident m))) (Tokens [ a ])))"},
    {"dyn* Tr + Send", "(TypeVerbatim (Tokens dyn * Tr + Send))"},
    {"(Tr +)",
     "(TypeParen (TypeTraitObject[trailing] (TraitBound (Path (PathSegment (Ident Tr))))))"},
    {"(Tr) + Send + 'a",
     "(TypeTraitObject (TraitBound[paren] (Path (PathSegment (Ident Tr)))) (TraitBound (Path "
     "(PathSegment (Ident Send)))) (Lifetime 'a))"},
    {"(for<'a> Tr<'a>) + Send",
     "(TypeTraitObject (TraitBound[paren] (BoundLifetimes (LifetimeParam (Lifetime 'a))) (Path "
     "(PathSegment (Ident Tr) (AngleArgs (Lifetime 'a))))) (TraitBound (Path (PathSegment (Ident "
     "Send)))))"},
    {"(::a::Tr) + Send",
     "(TypeTraitObject (TraitBound[paren] (Path[leading_colon] (PathSegment (Ident a)) "
     "(PathSegment (Ident Tr)))) (TraitBound (Path (PathSegment (Ident Send)))))"},
    {"Tr<A = B, C: D +, E<'a>: F>",
     "(TypePath (Path (PathSegment (Ident Tr) (AngleArgs (AssocType (Ident A) (TypePath (Path "
     "(PathSegment (Ident B))))) (Constraint[trailing] (Ident C) (TraitBound (Path (PathSegment "
     "(Ident D))))) (Constraint (Ident E) (AngleArgs (Lifetime 'a)) (TraitBound (Path (PathSegment "
     "(Ident F)))))))))"},
    {"Tr<A<B> = C, D<E>>",
     "(TypePath (Path (PathSegment (Ident Tr) (AngleArgs (AssocType (Ident A) (AngleArgs (TypePath "
     "(Path (PathSegment (Ident B))))) (TypePath (Path (PathSegment (Ident C))))) (TypePath (Path "
     "(PathSegment (Ident D) (AngleArgs (TypePath (Path (PathSegment (Ident E))))))))))))"},
    {"Fn(A,) -> B",
     "(TypePath (Path (PathSegment (Ident Fn) (ParenArgs[trailing] (TypePath (Path (PathSegment "
     "(Ident A)))) (ReturnType (TypePath (Path (PathSegment (Ident B)))))))))"},
    {"Fn(A) -> B + Send",
     "(TypeTraitObject (TraitBound (Path (PathSegment (Ident Fn) (ParenArgs (TypePath (Path "
     "(PathSegment (Ident A)))) (ReturnType (TypePath (Path (PathSegment (Ident B))))))))) "
     "(TraitBound (Path (PathSegment (Ident Send)))))"},
    {"[T; 1 + 2]",
     "(TypeArray (TypePath (Path (PathSegment (Ident T)))) (ExprBinary (ExprLit (Lit 1)) (ExprLit "
     "(Lit 2))))"},
    {"[T; { N }]",
     "(TypeArray (TypePath (Path (PathSegment (Ident T)))) (ExprBlock (Block (StmtExpr (ExprPath "
     "(Path (PathSegment (Ident N))))))))"},
    {"impl 'a + Tr", "(TypeImplTrait (Lifetime 'a) (TraitBound (Path (PathSegment (Ident Tr)))))"},
    {"impl Tr +", "(TypeImplTrait[trailing] (TraitBound (Path (PathSegment (Ident Tr)))))"},
    {"dyn Tr +", "(TypeTraitObject[dyn,trailing] (TraitBound (Path (PathSegment (Ident Tr)))))"},
    {"&dyn Tr",
     "(TypeReference (TypeTraitObject[dyn] (TraitBound (Path (PathSegment (Ident Tr))))))"},
    {"fn() -> impl Tr",
     "(TypeBareFn (ReturnType (TypeImplTrait (TraitBound (Path (PathSegment (Ident Tr)))))))"},
    {"A<'a + Tr>",
     "(TypePath (Path (PathSegment (Ident A) (AngleArgs (TypeTraitObject (Lifetime 'a) (TraitBound "
     "(Path (PathSegment (Ident Tr)))))))))"},
    {"Box<'a + Tr>",
     "(TypePath (Path (PathSegment (Ident Box) (AngleArgs (TypeTraitObject (Lifetime 'a) "
     "(TraitBound (Path (PathSegment (Ident Tr)))))))))"},
    {"for<> fn()", "(TypeBareFn (BoundLifetimes for <>) (ReturnType))"},
    {"for<'a,> Tr<'a>",
     "(TypeTraitObject (TraitBound (BoundLifetimes[trailing] (LifetimeParam (Lifetime 'a))) (Path "
     "(PathSegment (Ident Tr) (AngleArgs (Lifetime 'a))))))"},
    {"unsafe fn(x: u8,)",
     "(TypeBareFn[trailing,unsafe] (BareFnArg[named] (Ident x) (TypePath (Path (PathSegment (Ident "
     "u8))))) (ReturnType))"},
    {"fn(#[a] x: u8, #[b] ...)",
     "(TypeBareFn (BareFnArg[named] (Attribute (Path (PathSegment (Ident a)))) (Ident x) (TypePath "
     "(Path (PathSegment (Ident u8))))) (BareVariadic (Attribute (Path (PathSegment (Ident b))))) "
     "(ReturnType))"},
    {"<T as Tr>::A::B",
     "(TypePath (QSelf[as]=1 (TypePath (Path (PathSegment (Ident T))))) (Path (PathSegment (Ident "
     "Tr)) (PathSegment (Ident A)) (PathSegment (Ident B))))"},
    {"<T as Tr<>>::A",
     "(TypePath (QSelf[as]=1 (TypePath (Path (PathSegment (Ident T))))) (Path (PathSegment (Ident "
     "Tr) (AngleArgs <>)) (PathSegment (Ident A))))"},
    {"dyn ?Sized + Tr",
     "(TypeTraitObject[dyn] (TraitBound[maybe] (Path (PathSegment (Ident Sized)))) (TraitBound "
     "(Path (PathSegment (Ident Tr)))))"},
    {"impl use<> + Tr",
     "(TypeImplTrait (PreciseCapture use <>) (TraitBound (Path (PathSegment (Ident Tr)))))"},
    {"dyn Tr<Item = impl Tr2>",
     "(TypeTraitObject[dyn] (TraitBound (Path (PathSegment (Ident Tr) (AngleArgs (AssocType (Ident "
     "Item) (TypeImplTrait (TraitBound (Path (PathSegment (Ident Tr2)))))))))))"},
    {"r#dyn", "(TypePath (Path (PathSegment (Ident r#dyn))))"},
    {"dyn", "(TypePath (Path (PathSegment (Ident dyn))))"},
    {"async::A", "(TypePath (Path (PathSegment (Ident async)) (PathSegment (Ident A))))"},
    {"A<-1>",
     "(TypePath (Path (PathSegment (Ident A) (AngleArgs (ConstArg (ExprUnary (ExprLit (Lit "
     "1))))))))"},
    {"A<{}>",
     "(TypePath (Path (PathSegment (Ident A) (AngleArgs (ConstArg (ExprBlock (Block { })))))))"},
};

// `mut` is taken before `self` and nowhere else: `fn(mut x: u8)` is a fault at the `mut`,
// 1:4..1:7. Without a type the argument holds `self` as a type path and lacks the named flag; with
// `self: u8` it is named and holds an Ident followed by the type. `&self` needs no special form,
// as it reads as a reference to the path `self`. In `fn(mut self::X)` the receiver ends after
// `self`, so the fault is the missing comma at 1:12, where the `::` begins.
const TreeCase kReceivers[] = {
    {"fn(mut self)",
     "(TypeBareFn (BareFnArg[mut] (TypePath (Path (PathSegment (Ident self))))) (ReturnType))"},
    {"fn(self: u8)",
     "(TypeBareFn (BareFnArg[named] (Ident self) (TypePath (Path (PathSegment (Ident u8))))) "
     "(ReturnType))"},
    {"fn(mut self: Box<Self>, x: u8)",
     "(TypeBareFn (BareFnArg[mut,named] (Ident self) (TypePath (Path (PathSegment (Ident Box) "
     "(AngleArgs (TypePath (Path (PathSegment (Ident Self))))))))) (BareFnArg[named] (Ident x) "
     "(TypePath (Path (PathSegment (Ident u8))))) (ReturnType))"},
    {"fn(#[a] mut self, ...)",
     "(TypeBareFn (BareFnArg[mut] (Attribute (Path (PathSegment (Ident a)))) (TypePath (Path "
     "(PathSegment (Ident self))))) (BareVariadic ...) (ReturnType))"},
    {"fn(mut self::X)", "error: expected `,` 1:12..1:13 1:12..1:13"},
    {"for<'a> fn(&'a mut self, self: &'a Self)",
     "(TypeBareFn (BoundLifetimes (LifetimeParam (Lifetime 'a))) (BareFnArg (TypeReference[mut] "
     "(Lifetime 'a) (TypePath (Path (PathSegment (Ident self)))))) (BareFnArg[named] (Ident self) "
     "(TypeReference (Lifetime 'a) (TypePath (Path (PathSegment (Ident Self)))))) (ReturnType))"},
    {"fn(&self)",
     "(TypeBareFn (BareFnArg (TypeReference (TypePath (Path (PathSegment (Ident self)))))) "
     "(ReturnType))"},
    {"fn(&'a mut self)",
     "(TypeBareFn (BareFnArg (TypeReference[mut] (Lifetime 'a) (TypePath (Path (PathSegment (Ident "
     "self)))))) (ReturnType))"},
    {"fn(self)",
     "(TypeBareFn (BareFnArg (TypePath (Path (PathSegment (Ident self))))) (ReturnType))"},
    {"fn(mut x: u8)",
     "error: expected one of: `for`, parentheses, `fn`, `unsafe`, `extern`, identifier, `::`, `<`, "
     "`dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, lifetime 1:4..1:7 1:4..1:7"},
};

// Both ends of a fault are stated because they can differ: `dyn 'a` runs from `dyn` at 1:1..1:4 to
// the lifetime at 1:5..1:7. Input that ends outside any bracket has no token to point at and gives
// call_site, while `[u8; ]` runs out inside a group and points at the closing bracket, 1:6..1:7.
// Two rows parse and mark where the faults stop: `A<B: >` is a constraint with no bounds, and
// `fn(...,)` allows a comma after the variadic, though `fn(..., u8)` is refused at the `u8`.
const TreeCase kTypeFaults[] = {
    {"",
     "error: unexpected end of input, expected one of: `for`, parentheses, `fn`, `unsafe`, "
     "`extern`, identifier, `::`, `<`, `dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, "
     "lifetime call_site call_site"},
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
     "error: expected one of: identifier, `fn`, `unsafe`, `extern`, `super`, `self`, `Self`, "
     "`crate`, `::` 1:9..1:12 1:9..1:12"},
    {"for<'a> [u8]",
     "error: expected one of: identifier, `fn`, `unsafe`, `extern`, `super`, `self`, `Self`, "
     "`crate`, `::` 1:9..1:10 1:9..1:10"},
    {"<T as Tr>", "error: unexpected end of input, expected `::` call_site call_site"},
    {"a::", "error: unexpected end of input, expected identifier call_site call_site"},
    {"m!", "error: unexpected end of input, expected delimiter call_site call_site"},
    {"fn(u8) ->",
     "error: unexpected end of input, expected one of: `for`, parentheses, `fn`, `unsafe`, "
     "`extern`, identifier, `::`, `<`, `dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, "
     "lifetime call_site call_site"},
    {"fn(u8 u16)", "error: expected `,` 1:7..1:10 1:7..1:10"},
    {"A<B = >",
     "error: expected one of: `for`, parentheses, `fn`, `unsafe`, `extern`, identifier, `::`, `<`, "
     "`dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, lifetime 1:7..1:8 1:7..1:8"},
    {"A<B: >", "(TypePath (Path (PathSegment (Ident A) (AngleArgs (Constraint (Ident B))))))"},
    {"(?Sized) +", "error: unexpected end of input, expected identifier call_site call_site"},
    {"Tr<A = B C>", "error: expected `,` 1:10..1:11 1:10..1:11"},
    {"<T as>::A", "error: expected identifier 1:6..1:7 1:6..1:7"},
    {"<T>", "error: unexpected end of input, expected `::` call_site call_site"},
    {"dyn* 'a", "error: at least one trait is required for an object type 1:1..1:4 1:6..1:8"},
    {"& mut",
     "error: unexpected end of input, expected one of: `for`, parentheses, `fn`, `unsafe`, "
     "`extern`, identifier, `::`, `<`, `dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, "
     "lifetime call_site call_site"},
    {"fn(...,)", "(TypeBareFn (BareVariadic ...,) (ReturnType))"},
    {"fn(..., u8)", "error: unexpected token 1:9..1:11 1:9..1:11"},
    {"fn(u8, ..., u8)", "error: unexpected token 1:13..1:15 1:13..1:15"},
    {"Fn(A B)", "error: expected `,` 1:6..1:7 1:6..1:7"},
    {"a::<",
     "error: unexpected end of input, expected one of: `for`, parentheses, `fn`, `unsafe`, "
     "`extern`, identifier, `::`, `<`, `dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, "
     "lifetime call_site call_site"},
    {"*const",
     "error: unexpected end of input, expected one of: `for`, parentheses, `fn`, `unsafe`, "
     "`extern`, identifier, `::`, `<`, `dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, "
     "lifetime call_site call_site"},
    {"[u8; ]", "error: unexpected end of input, expected expression 1:6..1:7 1:6..1:7"},
    {"m!x", "error: expected delimiter 1:3..1:4 1:3..1:4"},
    {"(,)",
     "error: expected one of: `for`, parentheses, `fn`, `unsafe`, `extern`, identifier, `::`, `<`, "
     "`dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, lifetime 1:2..1:3 1:2..1:3"},
    {"for<'a T> fn()", "error: expected `,` 1:8..1:9 1:8..1:9"},
    {"impl", "error: unexpected end of input, expected identifier call_site call_site"},
    {"for", "error: unexpected end of input, expected `<` call_site call_site"},
    {"dyn use<'a>", "error: at least one trait is required for an object type 1:1..1:4 1:1..1:4"},
    {"(dyn Tr) + Send", "error: unexpected token 1:10..1:11 1:10..1:11"},
    {"((?Sized)) + Send", "error: unexpected token 1:12..1:13 1:12..1:13"},
    {"(?Sized + Tr)", "error: unexpected token 1:9..1:10 1:9..1:10"},
    {"(<T as Tr>::A) + Send", "error: unexpected token 1:16..1:17 1:16..1:17"},
    {"use<'a>",
     "error: expected one of: `for`, parentheses, `fn`, `unsafe`, `extern`, identifier, `::`, `<`, "
     "`dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, lifetime 1:1..1:4 1:1..1:4"},
    {"A<-true>",
     "error: expected one of: `for`, parentheses, `fn`, `unsafe`, `extern`, identifier, `::`, `<`, "
     "`dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, lifetime 1:3..1:4 1:3..1:4"},
    {"Tr<N = -true>",
     "error: expected one of: `for`, parentheses, `fn`, `unsafe`, `extern`, identifier, `::`, `<`, "
     "`dyn`, square brackets, `*`, `&`, `!`, `impl`, `_`, lifetime 1:8..1:9 1:8..1:9"},
};

// Expression paths differ from type paths in how arguments attach. `a<T>` and `a::(b)` both stop
// after `a` and fault at 1:2, whereas as types `Vec<u8>` and `Fn::(u8)` are accepted. The
// turbofish flag therefore appears on the AngleArgs that belong to the path itself. Arguments may
// sit on a middle segment, as in `a::b::<c>::d`, and the QSelf count ignores what follows the
// trait: `<T as a::B>::c::<D>` has 2.
const TreeCase kExprPaths[] = {
    {"a::b", "(ExprPath (Path (PathSegment (Ident a)) (PathSegment (Ident b))))"},
    {"Vec::<u8>::new",
     "(ExprPath (Path (PathSegment (Ident Vec) (AngleArgs[turbofish] (TypePath (Path (PathSegment "
     "(Ident u8)))))) (PathSegment (Ident new))))"},
    {"<T as Default>::default",
     "(ExprPath (QSelf[as]=1 (TypePath (Path (PathSegment (Ident T))))) (Path (PathSegment (Ident "
     "Default)) (PathSegment (Ident default))))"},
    {"<[u8]>::len::<'a>",
     "(ExprPath (QSelf (TypeSlice (TypePath (Path (PathSegment (Ident u8)))))) "
     "(Path[leading_colon] (PathSegment (Ident len) (AngleArgs[turbofish] (Lifetime 'a)))))"},
    {"a<T>", "error: unexpected token 1:2..1:3 1:2..1:3"},
    {"a::(b)", "error: unexpected token 1:2..1:3 1:2..1:3"},
    {"<T>", "error: unexpected end of input, expected `::` call_site call_site"},
    {"a::b::<c>::d",
     "(ExprPath (Path (PathSegment (Ident a)) (PathSegment (Ident b) (AngleArgs[turbofish] "
     "(TypePath (Path (PathSegment (Ident c)))))) (PathSegment (Ident d))))"},
    {"<T as a::B>::c::<D>",
     "(ExprPath (QSelf[as]=2 (TypePath (Path (PathSegment (Ident T))))) (Path (PathSegment (Ident "
     "a)) (PathSegment (Ident B)) (PathSegment (Ident c) (AngleArgs[turbofish] (TypePath (Path "
     "(PathSegment (Ident D))))))))"},
    {"Vec::<u8>::new::<'a>",
     "(ExprPath (Path (PathSegment (Ident Vec) (AngleArgs[turbofish] (TypePath (Path (PathSegment "
     "(Ident u8)))))) (PathSegment (Ident new) (AngleArgs[turbofish] (Lifetime 'a)))))"},
    {"a::<T", "error: unexpected end of input, expected `,` call_site call_site"},
    {"::a", "(ExprPath (Path[leading_colon] (PathSegment (Ident a))))"},
};

// Mod style paths carry no arguments, so `a<T>` faults at the `<`. The words `crate`, `self`,
// `super` and `Self` are taken as segments even in the middle of a path, but `fn` is not. The
// message depends on where the segment is missing: at the start, or after a leading `::`, it is
// "expected identifier"; after a separator, as in `a::`, it is "expected path segment after `::`".
const TreeCase kModPaths[] = {
    {"a::b::c", "(Path (PathSegment (Ident a)) (PathSegment (Ident b)) (PathSegment (Ident c)))"},
    {"::crate::self::super::Self",
     "(Path[leading_colon] (PathSegment (Ident crate)) (PathSegment (Ident self)) (PathSegment "
     "(Ident super)) (PathSegment (Ident Self)))"},
    {"a<T>", "error: unexpected token 1:2..1:3 1:2..1:3"},
    {"fn", "error: expected identifier 1:1..1:3 1:1..1:3"},
    {"::", "error: unexpected end of input, expected identifier call_site call_site"},
    {"a::", "error: unexpected end of input, expected path segment after `::` call_site call_site"},
    {"r#a::b", "(Path (PathSegment (Ident r#a)) (PathSegment (Ident b)))"},
    {"a::fn", "error: expected path segment after `::` 1:4..1:6 1:4..1:6"},
};

// Several rows work as pairs, so a grammar change that moves one should be checked against its
// partner. `(T)` is a TypeParen and `(T,)` a TypeTuple, decided by the comma. `(Trait) + Send`
// turns the parentheses into a flag on the first bound, while `(Tr +)` keeps a TypeParen around
// the whole list. Among generic arguments `3`, `-1`, `true` and a block become ConstArg, but a
// bare `N` stays a type path. `&'a dyn Tr + Send` is the one fault in this table, at the `+`, and
// parses once parenthesised.
TEST(TreeType, Table) { check_table(kTypes, std::size(kTypes), type_tree); }

// `self` receivers in bare fn types parse as the compiler's parser reads
// them; the compiler refuses them itself outside methods.
TEST(TreeType, Receivers) { check_table(kReceivers, std::size(kReceivers), type_tree); }

// Many of these rows sit one token away from an accepted form in kTypes. `(Trait) + Send` parses,
// but `(dyn Tr) + Send` stops at the `+`, 1:10..1:11. `(?Sized)` parses, but `(?Sized + Tr)` does
// not. `A<-1>` is a const argument, but `A<-true>` faults at the minus and not at `true`. A change
// that loosens the grammar will show up here as a dump where a fault was expected.
TEST(TreeType, Faults) { check_table(kTypeFaults, std::size(kTypeFaults), type_tree); }

// The runner has to be expr_path_tree: under type_tree a row such as `a::b` would come out as a
// TypePath, and `a<T>` would parse.
TEST(TreePath, ExprStyle) { check_table(kExprPaths, std::size(kExprPaths), expr_path_tree); }

// check_table uses EXPECT, so a failing row is reported with its text and the rows after it still
// run.
TEST(TreePath, ModStyle) { check_table(kModPaths, std::size(kModPaths), mod_path_tree); }

// `$crate` reaches a derive only from macro expansions, as one identifier.
TEST(TreeType, DollarCrate) {
  // The tokens are built by hand, not lexed, which puts `$crate` into the stream as a single
  // identifier.
  TokenStream ts;
  // The tokens share one span id. The print back check compares spans as well as text, so the
  // printer has to carry this id through and cannot make up spans of its own.
  TokenBuilder(ts, Span::from_id(1)).ident("$crate").punct("::").ident("X");
  // Nothing was lexed, so there is no real source to pass. tree_dump_tokens reads `src` just to
  // word a fault, and a parse that succeeds never looks at it.
  LexedSource src;
  src.spans.emplace_back();
  // The string is a label for failure messages and is not parsed; the input is `ts`. With no
  // `printed` argument the tree must print back to `ts` itself.
  EXPECT_EQ(tree_dump_tokens(src, ts, "$crate::X", type_grammar),
            "(TypePath (Path (PathSegment (Ident $crate)) (PathSegment (Ident X))))");
}

// `$t:ty` arrives as an invisible group: a TypeGroup, whose delimiters
// print.
TEST(TreeType, InvisibleGroups) {
  // The stream built here is `Vec < [ & u8 ] >`, where the square brackets stand for a group with
  // no visible delimiter.
  TokenStream ts;
  // This builder is kept in a variable because it writes on both sides of the group: `Vec` and `<`
  // before it, the closing `>` after it. It appends to `ts`, so the calls below must stay in the
  // order of the tokens.
  TokenBuilder b(ts, Span::from_id(1));
  b.ident("Vec").punct("<");
  // The open must be matched by the close further down, or the tokens after it would belong to the
  // group. The group has a span id of its own, 2, apart from the 1 outside and the 3 inside, so a
  // printer that gave the delimiters a neighbour's span would fail the comparison.
  ts.open(Delim::None, GroupSpans::at(Span::from_id(2)));
  // A second, temporary builder gives the substituted tokens span id 3, as if they came from
  // another place than the text around them.
  TokenBuilder(ts, Span::from_id(3)).punct("&").ident("u8");
  ts.close(Span::from_id(2));
  // The `>` has to come after the close. Inside the group it would be part of the substituted type
  // and the argument list of `Vec` would have no end.
  b.punct(">");
  LexedSource src;
  src.spans.emplace_back();
  // The group stays visible as a TypeGroup between AngleArgs and the reference. Because delimiters
  // and group spans are part of the print back check, this one call also proves that the invisible
  // pair is printed again and not dropped.
  EXPECT_EQ(tree_dump_tokens(src, ts, "Vec<$t>", type_grammar),
            "(TypePath (Path (PathSegment (Ident Vec) (AngleArgs (TypeGroup (TypeReference "
            "(TypePath (Path (PathSegment (Ident u8))))))))))");
}

// Fills `tree` and returns whether that worked, so that the caller can stop with ASSERT_TRUE
// before it reads views of a tree that was not built. The fatal assertions of GoogleTest need a
// function that returns void, so the message is reported here with EXPECT and the decision to stop
// is left to the test.
auto parse_one_type(const LexedSource& src, Tree& tree) -> bool {
  Status s = parse_tree(src.tokens, tree, type_grammar);
  EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error().message);
  return s.succeeded();
}

// Walks three parsed types through the typed views, which address a node by its tree and id.
// Checks that later lines depend on are ASSERT, since going on after they fail would read nodes
// that are not there; the rest are EXPECT, so one wrong accessor does not hide the others.
TEST(TreeType, Views) {
  LexedSource src = lex_ok("<T as ::a::B<C>>::D");
  Tree tree;
  ASSERT_TRUE(parse_one_type(src, tree));
  // Node 0 is the root, because the outermost node is the first one opened.
  auto ty = view<TypeRef>(&tree, 0);
  ASSERT_TRUE(ty.is_path());
  TypePathRef tp = ty.as_path();
  ASSERT_TRUE(tp.qself().valid());
  EXPECT_TRUE(tp.qself().has_as());
  // Two segments, `a` and `B`, belong to the trait. This is the same number that the dump shows as
  // `QSelf[as]=2`.
  EXPECT_EQ(tp.qself().position(), 2u);
  // ty() gives a node id and not a view, so it has to be wrapped with view before use, unlike
  // elem() further down, which can be chained directly.
  EXPECT_TRUE(view<TypeRef>(&tree, tp.qself().ty()).as_path().path().is_ident("T"));
  PathRef path = tp.path();
  EXPECT_TRUE(path.leading_colon());
  // Tokens 0 to 2 are `<`, `T` and `as`, so token 3 is where the leading `::` starts. The colon
  // belongs to the trait path and not to the `::` after the `>`.
  EXPECT_EQ(path.leading_colon_span(), src.tokens[3].span);
  // The segments inside and after the angle brackets form one path, so the count is 3: `a`, `B`
  // and `D`. Just the QSelf position tells where the trait ends.
  ASSERT_EQ(path.segment_count(), 3u);
  EXPECT_EQ(path.first_segment().name(), "a");
  EXPECT_EQ(path.segment(1).name(), "B");
  EXPECT_TRUE(path.segment(1).has_arguments());
  // arguments() returns an id as well, here of the `<C>` on `B`; has_arguments() is checked on the
  // line before.
  EXPECT_EQ(tree.kind(path.segment(1).arguments()), NodeKind::AngleArgs);
  EXPECT_EQ(path.last_segment().name(), "D");
  // `B` carries `<C>`, and a mod style path has no arguments.
  EXPECT_FALSE(path.is_mod_style());

  // The second input gets its own source and tree, because `tp` and `path` from the first are read
  // again below.
  LexedSource src2 = lex_ok("&'a mut r#T");
  Tree tree2;
  ASSERT_TRUE(parse_one_type(src2, tree2));
  auto r = view<TypeRef>(&tree2, 0);
  EXPECT_EQ(r.kind(), NodeKind::TypeReference);
  EXPECT_TRUE(r.is_mut());
  // A reference need not have a lifetime, and kNoNode marks its absence, so the id is tested
  // before name_of uses it.
  ASSERT_NE(r.lifetime(), kNoNode);
  // The name comes without its quote: `'a` gives "a".
  EXPECT_EQ(tree2.name_of(r.lifetime()), "a");
  // The raw prefix is part of the name, so the match is against "r#T"; single_name() below keeps
  // it too.
  EXPECT_TRUE(r.elem().as_path().path().is_ident("r#T"));
  EXPECT_TRUE(r.elem().as_path().path().is_single_ident());
  EXPECT_EQ(r.elem().as_path().single_name(), "r#T");
  // single_name() answers with an empty string, not a fault, when the type is more than one bare
  // identifier. Here `tp` has a qualified self and three segments.
  EXPECT_EQ(tp.single_name(), "");
  EXPECT_EQ(path.single_name(), "");

  LexedSource src3 = lex_ok("[u8; 4]");
  Tree tree3;
  ASSERT_TRUE(parse_one_type(src3, tree3));
  auto a = view<TypeRef>(&tree3, 0);
  // elem() serves arrays as well as references: here it is the `u8`, while the length is reached
  // separately as the id of an expression node.
  EXPECT_TRUE(a.elem().as_path().path().is_ident("u8"));
  EXPECT_EQ(tree3.kind(a.array_len()), NodeKind::ExprLit);
}

// Printing with a substitution: each type path and lifetime is replaced
// where it stands, nothing else moves.
class ReplaceT : public Substitution {
 public:
  // Returning true tells the printer that the node has been written and that nothing of the
  // original should follow. The name of the lifetime is not looked at, so all of them become `'b`.
  auto lifetime(const Tree& /*tree*/, NodeId /*n*/, TokenStream& out) const -> bool override {
    out.lifetime("b", Span::call_site(), Span::call_site());
    return true;
  }
  auto type_path(const Tree& tree, NodeId n, TokenStream& out) const -> bool override {
    // Matches a path that is nothing but `T`. For `<T as Tr>::A` the path is `Tr::A`, so the
    // answer is false and the printer goes on into the node, where it meets the `T` before `as` as
    // a type path of its own. False must be returned before anything is written to `out`, or the
    // original tokens would follow the extra ones.
    if (!view<TypePathRef>(&tree, n).path().is_ident("T")) {
      return false;
    }
    out.ident("U", Span::call_site());
    return true;
  }
};

// The input puts `T` in three places: behind a reference, as the self type of a qualified path,
// and as an argument of a trait bound. It has `'a` in two, on the reference and as a bound. All
// five must change. `Vec`, `Tr` and `A` must stay, which shows that refusing an outer path does
// not stop the printer from offering the types inside it.
TEST(TreeType, Substitution) {
  LexedSource src = lex_ok("Vec<(&'a T, <T as Tr>::A, dyn Tr<T> + 'a)>");
  Tree tree;
  ASSERT_TRUE(parse_one_type(src, tree));
  TokenStream out;
  ReplaceT subst;
  print(tree, 0, out, &subst);
  // The comparison is on text, so it fixes the tokens and their order but not the spans of the
  // replaced ones.
  EXPECT_EQ(to_text(out), "Vec < ( & 'b U , < U as Tr > :: A , dyn Tr < U > + 'b ) >");
}

}  // namespace
}  // namespace vl::test
