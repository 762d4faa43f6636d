/*
 * Runs the path, visibility and inner attribute parsers on short Rust texts. In the table tests a
 * small helper binds one parse function to parse_dump, which gives back the tree's dump or an
 * error line for comparison with the row. The other two tests drive the token stream themselves:
 * an invisible group has no spelling in source text, and the attribute test has to see what the
 * parser leaves unread.
 */
#include "quote/token_builder.h"
#include "syntax_support.h"

namespace vl::test {
namespace {

struct QPath {
  std::optional<QSelf> qself;
  Path path;
  VL_NODE(QPath, qself, path)
};
// Must stay in the namespace of QPath: parse_dump is a template from the header and finds this
// overload by argument-dependent lookup when it prints the tree back.
void to_tokens(const QPath& node, TokenStream& out) { qpath_to_tokens(node.qself, node.path, out); }

auto expr_path_of(std::string_view text) -> std::string {
  return parse_dump(text, [](ParseStream& in) -> Parsed<QPath> {
    VL_TRY(auto qp, parse_qpath(in, true));
    return QPath{std::move(qp.first), std::move(qp.second)};
  });
}

auto mod_path_of(std::string_view text) -> std::string {
  return parse_dump(text, [](ParseStream& in) { return parse_path_mod_style(in); });
}

auto vis_of(std::string_view text) -> std::string {
  return parse_dump(text, [](ParseStream& in) { return parse_visibility(in); });
}

// position counts the path segments that belong to the trait inside `<...>`: 1 for `<T as
// Default>::default`, 0 for `<[u8]>::len`, where the `::` after `>` becomes the path's leading
// colon. Generic arguments need `::` in this style, so in `a<T>` the path ends after `a` and the
// fault is the unread `<` at 1:2.
const Case kExprPaths[] = {
    {"a::b", "(QPath (Path a b))"},
    {"Vec::<u8>::new",
     "(QPath (Path (PathSegment Vec (AngleBracketedGenericArguments colon2 (TypePath (Path u8)))) "
     "new))"},
    {"<T as Default>::default",
     "(QPath (QSelf (TypePath (Path T)) position=1 as) (Path Default default))"},
    {"<[u8]>::len::<'a>",
     "(QPath (QSelf (TypeSlice (TypePath (Path u8))) position=0) (Path leading_colon (PathSegment "
     "len "
     "(AngleBracketedGenericArguments colon2 (Lifetime a)))))"},
    {"a<T>", "error: unexpected token 1:2..1:3 1:2..1:3"},
    {"a::(b)", "error: unexpected token 1:2..1:3 1:2..1:3"},
    {"<T>", "error: unexpected end of input, expected `::` call_site call_site"},
};

TEST(SyntaxPath, ExprStyle) {
  for (const Case& c : kExprPaths) {
    EXPECT_EQ(expr_path_of(c.text), c.expected) << c.text;
  }
}

const Case kModPaths[] = {
    {"a::b::c", "(Path a b c)"},
    {"::crate::self::super::Self", "(Path leading_colon crate self super Self)"},
    {"a<T>", "error: unexpected token 1:2..1:3 1:2..1:3"},
    {"fn", "error: expected identifier 1:1..1:3 1:1..1:3"},
};

TEST(SyntaxPath, ModStyle) {
  for (const Case& c : kModPaths) {
    EXPECT_EQ(mod_path_of(c.text), c.expected) << c.text;
  }
}

// `pub(a)` is not a restriction, so `pub` is taken alone and the fault is the unread `(` at 1:4.
// In `pub(in a b)` the path ends at `a`, which leaves `b` at 1:10.
const Case kVisibility[] = {
    {"", "(VisInherited)"},
    {"pub", "(VisPublic)"},
    {"pub(crate)", "(VisRestricted (Path crate))"},
    {"pub(in super::a)", "(VisRestricted in (Path super a))"},
    {"pub(in a b)", "error: unexpected token 1:10..1:11 1:10..1:11"},
    {"pub(a)", "error: unexpected token 1:4..1:5 1:4..1:5"},
};

TEST(SyntaxVisibility, Table) {
  for (const Case& c : kVisibility) {
    EXPECT_EQ(vis_of(c.text), c.expected) << c.text;
  }
}

// `$vis:vis` that matched nothing arrives as an empty invisible group.
TEST(SyntaxVisibility, EmptyInvisibleGroup) {
  TokenStream ts;
  ts.open(Delim::None, GroupSpans::at(Span::from_id(1)));
  ts.close(Span::from_id(1));
  TokenBuilder(ts, Span::from_id(2)).rust("struct S;");
  auto item = parse_all(ts, [](ParseStream& in) { return parse_derive_input(in); });
  ASSERT_TRUE(item.ok()) << item.error().message;
  EXPECT_EQ(dump(item.value()),
            "(DeriveInput (VisInherited) S (Generics) (DataStruct (FieldsUnit) semi))");
}

TEST(SyntaxAttribute, Inner) {
  LexedSource src = lex_ok("#![allow(x)] #![doc = \"y\"] #[outer]");
  ParseStream in(src.tokens);
  auto attrs = parse_inner_attributes(in);
  ASSERT_TRUE(attrs.ok());
  ASSERT_EQ(attrs.value().size(), 2u);
  EXPECT_EQ(dump(attrs.value()[0]), "(Attribute bang (Path allow) (Delimited paren \"x\"))");
  TokenStream printed;
  for (const Attribute& a : attrs.value()) {
    to_tokens(a, printed);
  }
  EXPECT_EQ(to_text(printed), "# ! [ allow ( x ) ] # ! [ doc = \"y\" ]");
  // The parser must stop at a `#` that has no `!` after it, with `#[outer]` still unread.
  EXPECT_TRUE(in.peek(Punct{"#"}));
}

}  // namespace
}  // namespace vl::test
