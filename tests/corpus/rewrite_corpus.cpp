// Rewrites every field type of every struct, enum and union found in real
// Rust sources and checks the results:
//  - both rewritten types print to tokens that parse back as a type and
//    print again to the same tokens;
//  - the input type is left unchanged;
//  - a type written without lifetimes comes back equal from both rewriters
//    when its parameters are plain, and also with borrowing parameters when
//    it names none of them;
//  - detection agrees with the tokens: no lifetime but `'static` means no
//    borrow through a lifetime, no parameter name means no parameter found.
//
// Usage: vl_rewrite_corpus DIR_OR_FILE... ; prints a summary, exits 1 on
// the first few violations (each printed), 2 when nothing was checked.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "corpus_files.h"
#include "lex/lexer.h"
#include "lib/rewrite.h"
#include "parse/parse_stream.h"
#include "support/words.h"
#include "tree/grammar.h"
#include "tree/print.h"
#include "tree/views.h"
#include "visitor/type_visitor.h"

namespace fs = std::filesystem;
using namespace vl;

namespace {

struct Stats {
  size_t files = 0;
  size_t items = 0;
  size_t types = 0;
  size_t failures = 0;
};

auto printed(const Tree& tree, NodeId n) -> TokenStream {
  TokenStream ts;
  print(tree, n, ts);
  return ts;
}

// A lifetime written anywhere, macro tokens included; `'static` counts only
// when `with_static`.
auto has_lifetime_token(const TokenStream& ts, bool with_static) -> bool {
  for (uint32_t i = 0; i < ts.size(); ++i) {
    if (ts[i].kind == TokenKind::Punct && ts[i].ch == '\'' &&
        (with_static || !(i + 1 < ts.size() && ts[i + 1].kind == TokenKind::Ident &&
                          ts.text_of(i + 1) == "static"))) {
      return true;
    }
  }
  return false;
}

auto names_any(const TokenStream& ts, const ParamMap& map) -> bool {
  for (uint32_t i = 0; i < ts.size(); ++i) {
    if (ts[i].kind != TokenKind::Ident) {
      continue;
    }
    std::string_view text = ts.text_of(i);
    if (map.contains(text) || (text.starts_with("r#") && map.contains(text.substr(2)))) {
      return true;
    }
  }
  return false;
}

class Checker {
 public:
  explicit Checker(Stats& stats) : stats_(stats) {}

  void fail(const std::string& where, const std::string& what, const TokenStream& ty) {
    ++stats_.failures;
    if (stats_.failures <= 20) {
      std::cerr << where << ": " << what << "\n  type: " << test::words(ty) << "\n";
    }
  }

  // The rewritten type prints to tokens that parse back to the same tokens.
  void check_reparse(const std::string& where, const char* which, const TokenStream& orig,
                     const TokenStream& rewritten) {
    Tree back;
    Status s = parse_tree(rewritten, back, [](Parser& p) { return parse_type(p); });
    if (!s.ok()) {
      fail(where,
           std::string(which) + " does not parse back: " + s.take_error().message +
               "\n  got: " + test::words(rewritten),
           orig);
      return;
    }
    if (test::words(printed(back, 0)) != test::words(rewritten)) {
      fail(where, std::string(which) + " prints differently after parsing back", orig);
    }
  }

  void check_type(const std::string& where, const Tree& tree, NodeId ty, const ParamMap& plain,
                  const ParamMap& borrowing) {
    ++stats_.types;
    const TokenStream before = printed(tree, ty);
    TokenStream out;
    replace_lifetime(tree, ty, custom_lt("'vl"), out);
    TokenStream in;
    replace_lifetime_and_type(tree, ty, custom_lt("'vl_inner"), borrowing, in);
    TokenStream in_plain;
    replace_lifetime_and_type(tree, ty, custom_lt("'vl_inner"), plain, in_plain);
    auto [param, borrow] = check_type_for_parameters(tree, ty, plain);
    auto [param_b, borrow_b] = check_type_for_parameters(tree, ty, borrowing);
    const TokenStream tokens = printed(tree, ty);
    if (!(tokens == before)) {
      fail(where, "input changed", before);
    }
    check_reparse(where, "replace_lifetime", tokens, out);
    check_reparse(where, "replace_lifetime_and_type", tokens, in);

    bool lifetimes = has_lifetime_token(tokens, true);
    bool borrowing_lifetimes = has_lifetime_token(tokens, false);
    bool params = names_any(tokens, plain);
    if (!lifetimes) {
      if (!(out == tokens)) {
        fail(where, "replace_lifetime changed a type without lifetimes", tokens);
      }
      if (!(in_plain == tokens)) {
        fail(where,
             "replace_lifetime_and_type changed a type without lifetimes and plain parameters",
             tokens);
      }
      if (!params && !(in == tokens)) {
        fail(where, "replace_lifetime_and_type changed a type without lifetimes and parameters",
             tokens);
      }
    }
    if (!borrowing_lifetimes && borrow) {
      fail(where, "borrow found in a type without lifetimes but 'static and with plain parameters",
           tokens);
    }
    if (!params && (param || param_b)) {
      fail(where, "parameter found in a type that names none", tokens);
    }
    if (param != param_b || (param && !borrow_b)) {
      fail(where, "detection differs between plain and borrowing parameters", tokens);
    }
  }

  void check_item(const std::string& where, const Tree& tree, NodeId root) {
    ++stats_.items;
    DeriveInputRef item{{&tree, root}};
    ParamMap plain;
    ParamMap borrowing;
    for (NodeId gp : item.generics().params()) {
      if (tree.kind(gp) == NodeKind::TypeParam) {
        TypeParamRef tp{{&tree, gp}};
        plain.add(tp.name(), false);
        borrowing.add(tp.name(), true, tp.ident_span());
      }
    }
    const std::string at = where + " " + std::string(item.name());
    auto fields_of = [&](FieldsRef fields) {
      for (NodeId f : fields.fields()) {
        check_type(at, tree, FieldRef{{&tree, f}}.ty().id, plain, borrowing);
      }
    };
    if (item.is_enum()) {
      for (NodeId v : item.variants()) {
        fields_of(VariantRef{{&tree, v}}.fields());
      }
    } else {
      fields_of(item.fields());
    }
  }

  // Every `struct`/`enum`/`union` keyword followed by a name, at any depth,
  // starts an item candidate; candidates that do not parse (macro bodies)
  // are skipped.
  void scan(const std::string& where, const TokenStream& ts, uint32_t begin, uint32_t end) {
    for (uint32_t i = begin; i < end; ++i) {
      const Token& t = ts[i];
      if (t.kind == TokenKind::Open) {
        scan(where, ts, i + 1, t.match);
        i = t.match;
        continue;
      }
      if (t.kind != TokenKind::Ident || i + 1 >= end || ts[i + 1].kind != TokenKind::Ident) {
        continue;
      }
      std::string_view kw = ts.text_of(i);
      if (kw != "struct" && kw != "enum" && kw != "union") {
        continue;
      }
      Tree tree(ts);
      TreeBuilder b(tree);
      Parser p(ParseStream(ts, i, end, Span::call_site()), b);
      if (parse_derive_input(p).succeeded()) {
        check_item(where, tree, 0);
      }
    }
  }

 private:
  Stats& stats_;
};

void check_file(const fs::path& path, Checker& checker, Stats& stats) {
  LexResult lexed = lex(corpus::read_file(path));
  if (!lexed.ok()) {
    return;
  }
  ++stats.files;
  const TokenStream& ts = lexed.source->tokens;
  checker.scan(path.string(), ts, 0, ts.size());
}

}  // namespace

auto main(int argc, char** argv) -> int {
  Stats stats;
  Checker checker(stats);
  for (int a = 1; a < argc; ++a) {
    for (const fs::path& f : corpus::rust_files(argv[a])) {
      check_file(f, checker, stats);
    }
  }
  std::printf("rewrite corpus: %zu files, %zu items, %zu field types, %zu failures\n", stats.files,
              stats.items, stats.types, stats.failures);
  if (stats.types == 0) {
    return 2;
  }
  return stats.failures == 0 ? 0 : 1;
}
