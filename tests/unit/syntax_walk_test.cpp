/*
 * Checks which lifetimes and type paths a walk over a type reaches, and in what order. Each row is
 * parsed once and walked twice: Record reads the const tree, then Rename changes a copy of it. The
 * two must report the same sequence, the copy must print with its lifetimes renamed, and the
 * original must still print as the input. A last test walks a hand-built stream with an invisible
 * group.
 */
#include "syntax/walk.h"

#include "syntax_support.h"

namespace vl::test {
namespace {

// Records every lifetime and every type path the walk reaches, in order.
struct Record {
  std::vector<std::string> seen;
  void visit(const Lifetime& lt) { seen.push_back("'" + lt.ident.text); }
  void visit(const TypePath& tp) {
    TokenStream ts;
    to_tokens(Type(tp), ts);
    seen.push_back(to_text(ts));
    // Goes on into the path's own arguments. Without this call `Vec<Option<&'a T>>` would record
    // the outer path and nothing inside it. Recording first puts a path ahead of its parts.
    walk_fields(*this, tp);
  }
};

// The rebuilding form: renames every lifetime, records type paths.
struct Rename {
  std::vector<std::string> seen;
  void visit(Lifetime& lt) {
    // The old name is noted before it is overwritten, so that this list can equal the one from
    // Record.
    seen.push_back("'" + lt.ident.text);
    lt.ident.text = "x";
  }
  void visit(TypePath& tp) {
    TokenStream ts;
    to_tokens(Type(tp), ts);
    // Printed before the walk goes deeper, while the lifetimes inside still have their old names.
    seen.push_back(to_text(ts));
    walk_fields(*this, tp);
  }
};

auto join(const std::vector<std::string>& v) -> std::string {
  std::string out;
  for (const std::string& s : v) {
    out += out.empty() ? "" : " | ";
    out += s;
  }
  return out;
}

struct WalkCase {
  std::string_view type;
  std::string_view reached;
  std::string_view renamed;
};

// The middle column also shows what is not reached. Trait names in bounds are not type paths, so
// `dyn A<X> + 'a` gives only `X` and `'a`. The `N` in `[X; N]` is an expression, the `X` in
// `use<'a, X>` is a bare name, and macro input stays raw tokens, so the lifetime in `m!(&'a T)` is
// neither seen nor renamed.
const WalkCase kReach[] = {
    {"a::B<X, 'a>::D", "a :: B < X , 'a > :: D | X | 'a", "a :: B < X , 'x > :: D"},
    {"<Q as Trait<X>>::D", "< Q as Trait < X > > :: D | Q | X", "< Q as Trait < X > > :: D"},
    {"<Q>::D", "< Q > :: D | Q", "< Q > :: D"},
    {"&'a mut X", "'a | X", "& 'x mut X"},
    {"&X", "X", "& X"},
    {"*const X", "X", "* const X"},
    {"*mut X", "X", "* mut X"},
    {"[X]", "X", "[ X ]"},
    {"[X; N]", "X", "[ X ; N ]"},
    {"(X, Y)", "X | Y", "( X , Y )"},
    {"(X)", "X", "( X )"},
    {"for<'b: 'c> unsafe fn(X, &'b Y) -> Z", "'b | 'c | X | 'b | Y | Z",
     "for < 'x : 'x > unsafe fn ( X , & 'x Y ) -> Z"},
    {"dyn A<X> + 'a", "X | 'a", "dyn A < X > + 'x"},
    {"impl A<'b> + use<'a, X> + 'c", "'b | 'a | 'c", "impl A < 'x > + use < 'x , X > + 'x"},
    {"dyn for<'b> Fn(&'b X) -> Z + Send", "'b | 'b | X | Z",
     "dyn for < 'x > Fn ( & 'x X ) -> Z + Send"},
    {"m!(&'a T)", "", "m ! ( & 'a T )"},
    {"_", "", "_"},
    {"!", "", "!"},
    {"Tr<Name<'b> = X, Other: Bound<'c, Y>, 'd>",
     "Tr < Name < 'b > = X , Other : Bound < 'c , Y > , 'd > | 'b | X | 'c | Y | 'd",
     "Tr < Name < 'x > = X , Other : Bound < 'x , Y > , 'x >"},
    {"Vec<Option<&'a T>>", "Vec < Option < & 'a T > > | Option < & 'a T > | 'a | T",
     "Vec < Option < & 'x T > >"},
    {"Box<Fn(X) -> Z>", "Box < Fn ( X ) -> Z > | Fn ( X ) -> Z | X | Z", "Box < Fn ( X ) -> Z >"},
};

TEST(SyntaxWalk, ReachTable) {
  for (const WalkCase& c : kReach) {
    LexedSource src = lex_ok(c.type);
    auto parsed = parse_all(src.tokens, [](ParseStream& in) { return parse_type(in); });
    ASSERT_TRUE(parsed.ok()) << c.type << ": " << parsed.error().message;
    const Type& ty = parsed.value();

    Record record;
    walk(record, ty);
    EXPECT_EQ(join(record.seen), c.reached) << c.type;

    // A non-const copy, since Rename takes its nodes by mutable reference.
    Type copy = ty;
    Rename rename;
    walk(rename, copy);
    EXPECT_EQ(join(rename.seen), join(record.seen)) << c.type;
    TokenStream printed;
    to_tokens(copy, printed);
    EXPECT_EQ(to_text(printed), c.renamed) << c.type;
    // The walk over the copy leaves the original alone.
    TokenStream original;
    // Would show renamed lifetimes if the copy shared nodes with the original.
    to_tokens(ty, original);
    std::string why;
    EXPECT_TRUE(same_tokens(src.tokens, original, &why)) << c.type << why;
  }
}

// An invisible group around a type is walked like a parenthesised type.
TEST(SyntaxWalk, InvisibleGroup) {
  TokenStream ts;
  ts.ident("Vec", Span::from_id(1));
  ts.punct('<', Spacing::Alone, Span::from_id(2));
  // The group wraps `&'a T` as the single argument of `Vec`. It has no text of its own, so the
  // path is recorded below as `Vec < & 'a T >`, yet the tree must keep it for the printed stream
  // to equal the input.
  ts.open(Delim::None, GroupSpans::at(Span::from_id(3)));
  ts.punct('&', Spacing::Alone, Span::from_id(4));
  ts.lifetime("a", Span::from_id(5), Span::from_id(5));
  ts.ident("T", Span::from_id(6));
  ts.close(Span::from_id(3));
  ts.punct('>', Spacing::Alone, Span::from_id(7));
  auto parsed = parse_all(ts, [](ParseStream& in) { return parse_type(in); });
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  EXPECT_EQ(dump(parsed.value()),
            "(TypePath (Path (PathSegment Vec (AngleBracketedGenericArguments (TypeGroup "
            "(TypeReference (Lifetime a) (TypePath (Path T))))))))");
  Record record;
  walk(record, parsed.value());
  EXPECT_EQ(join(record.seen), "Vec < & 'a T > | 'a | T");
  TokenStream printed;
  to_tokens(parsed.value(), printed);
  EXPECT_TRUE(printed == ts);
}

}  // namespace
}  // namespace vl::test
