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
#include <unordered_set>
#include <vector>

#include "corpus_files.h"
#include "lex/lexer.h"
#include "lib/rewrite.h"
#include "parse/parse_stream.h"
#include "support/words.h"
#include "syntax/syntax.h"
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

auto printed(const Type& ty) -> TokenStream {
  TokenStream ts;
  to_tokens(ty, ts);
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
    std::string text(ts.text_of(i));
    if (map.contains(text) || (text.starts_with("r#") && map.contains(text.substr(2)))) {
      return true;
    }
  }
  return false;
}

class Checker {
 public:
  explicit Checker(Stats& stats) : stats_(stats) {}

  void fail(const std::string& where, const std::string& what, const Type& ty) {
    ++stats_.failures;
    if (stats_.failures <= 20) {
      std::cerr << where << ": " << what << "\n  type: " << test::words(printed(ty)) << "\n";
    }
  }

  // The rewritten type prints to tokens that parse back to the same tokens.
  void check_reparse(const std::string& where, const char* which, const Type& orig,
                     const Type& rewritten) {
    TokenStream first = printed(rewritten);
    Parsed<Type> back = parse_all(first, [](ParseStream& in) { return parse_type(in); });
    if (!back.ok()) {
      fail(where,
           std::string(which) + " does not parse back: " + back.error().message +
               "\n  got: " + test::words(first),
           orig);
      return;
    }
    if (test::words(printed(back.value())) != test::words(first)) {
      fail(where, std::string(which) + " prints differently after parsing back", orig);
    }
  }

  void check_type(const std::string& where, const Type& ty, const ParamMap& plain,
                  const ParamMap& borrowing) {
    ++stats_.types;
    const Type before = ty;
    Type out = replace_lifetime(ty, custom_lt("'vl"));
    Type in = replace_lifetime_and_type(ty, custom_lt("'vl_inner"), borrowing);
    Type in_plain = replace_lifetime_and_type(ty, custom_lt("'vl_inner"), plain);
    auto [param, borrow] = check_type_for_parameters(ty, plain);
    auto [param_b, borrow_b] = check_type_for_parameters(ty, borrowing);
    if (!(ty == before)) {
      fail(where, "input changed", before);
    }
    check_reparse(where, "replace_lifetime", ty, out);
    check_reparse(where, "replace_lifetime_and_type", ty, in);

    TokenStream tokens = printed(ty);
    bool lifetimes = has_lifetime_token(tokens, true);
    bool borrowing_lifetimes = has_lifetime_token(tokens, false);
    bool params = names_any(tokens, plain);
    if (!lifetimes) {
      if (!(out == ty)) {
        fail(where, "replace_lifetime changed a type without lifetimes", ty);
      }
      if (!(in_plain == ty)) {
        fail(where,
             "replace_lifetime_and_type changed a type without lifetimes and plain parameters", ty);
      }
      if (!params && !(in == ty)) {
        fail(where, "replace_lifetime_and_type changed a type without lifetimes and parameters",
             ty);
      }
    }
    if (!borrowing_lifetimes && borrow) {
      fail(where, "borrow found in a type without lifetimes but 'static and with plain parameters",
           ty);
    }
    if (!params && (param || param_b)) {
      fail(where, "parameter found in a type that names none", ty);
    }
    if (param != param_b || (param && !borrow_b)) {
      fail(where, "detection differs between plain and borrowing parameters", ty);
    }
  }

  void check_item(const std::string& where, const DeriveInput& item) {
    ++stats_.items;
    ParamMap plain;
    ParamMap borrowing;
    for (const GenericParam& gp : item.generics.params.values) {
      if (const auto* tp = vl::get_if<TypeParam>(&gp.kind)) {
        plain[tp->ident.text] = std::nullopt;
        borrowing[tp->ident.text] = Ident{tp->ident.text + "VLParamC", tp->ident.span};
      }
    }
    auto fields_of = [&](const Fields& fields) {
      for (const Field& f : fields.list()) {
        check_type(where + " " + item.ident.text, f.ty, plain, borrowing);
      }
    };
    vl::visit(
        [&](const auto& data) {
          using D = std::decay_t<decltype(data)>;
          if constexpr (std::is_same_v<D, DataStruct>) {
            fields_of(data.fields);
          } else if constexpr (std::is_same_v<D, DataEnum>) {
            for (const Variant& v : data.variants.values) {
              fields_of(v.fields);
            }
          } else {
            for (const Field& f : data.fields.named.values) {
              check_type(where + " " + item.ident.text, f.ty, plain, borrowing);
            }
          }
        },
        item.data.kind);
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
      ParseStream in(ts, i, end, Span::call_site());
      Parsed<DeriveInput> item = parse_derive_input(in);
      if (item.ok()) {
        check_item(where, item.value());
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
