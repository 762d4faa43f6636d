// Runs the derive over every struct, enum and union item of a tree of Rust
// sources (at any nesting, outside macro input), as written and with helper
// attributes added (the variants of item_variants.h), and prints a hash of
// each output, so that two builds of the core can be compared output for
// output (tests/expand_diff.py).
//
//   vl_expand_digest [DIR] [--text | --tokens] [--only FILE]...
//
// DIR defaults to /usr/share/cargo/registry. One line per item and variant:
//
//   path/under/DIR.rs:LINE:COL VARIANT HASH [TEXT]
//
// where LINE:COL is the item keyword's position and HASH covers every output
// token (see vl::corpus::digest). --text appends the output as text, line
// breaks written `\n`; --tokens appends every token with its spans, spacing
// and source copy, which the text does not show; --only restricts the run to
// the given files (paths under DIR, repeatable). Counts go to stderr. Exits 2
// when there are no sources.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corpus_files.h"
#include "item_variants.h"
#include "lex/lexer.h"
#include "lib/entry.h"
#include "tokens/token_stream.h"

namespace fs = std::filesystem;
using vl::Token;
using vl::TokenKind;
using vl::TokenStream;

namespace {

struct Counts {
  size_t files = 0;
  size_t lex_faults = 0;
  size_t items = 0;
  size_t outputs = 0;
  size_t errors = 0;
};

auto is_error(const TokenStream& out) -> bool {
  for (uint32_t i = 0; i < out.size(); ++i) {
    if (out[i].kind == TokenKind::Ident && out.text_of(i) == "compile_error") {
      return true;
    }
  }
  return false;
}

// How each output is printed after its hash.
enum class Show { Hash, Text, Tokens };

struct Run {
  Show show = Show::Hash;
  Counts counts;
};

// Writes `text` with its line breaks as `\n`.
void put_line_text(std::string_view text) {
  for (char c : text) {
    if (c == '\n') {
      std::fputs("\\n", stdout);
    } else {
      std::fputc(c, stdout);
    }
  }
}

// Every token with what the hash covers: `text@span`, `~` after joined
// punctuation, `/group` after a delimiter, `<source` for a copy of an
// input token.
void put_tokens(const TokenStream& out) {
  static constexpr char kOpen[] = "([{ ";
  static constexpr char kClose[] = ")]} ";
  for (uint32_t i = 0; i < out.size(); ++i) {
    const Token& t = out[i];
    std::fputc(' ', stdout);
    switch (t.kind) {
      case TokenKind::Punct:
        std::fputc(static_cast<int>(t.ch), stdout);
        if (t.spacing == vl::Spacing::Joint) {
          std::fputc('~', stdout);
        }
        break;
      case TokenKind::Open:
        std::fputc(kOpen[static_cast<int>(t.delim)], stdout);
        break;
      case TokenKind::Close:
        std::fputc(kClose[static_cast<int>(t.delim)], stdout);
        break;
      case TokenKind::StrValue:
        std::fputc('"', stdout);
        put_line_text(vl::escape_string(out.text_of(t)));
        std::fputc('"', stdout);
        break;
      default:
        put_line_text(out.text_of(t));
    }
    std::printf("@%u", t.span.handle);
    if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) {
      std::printf("/%u", t.group_span.handle);
    }
    if (t.source != vl::kNoIndex) {
      std::printf("<%u", t.source);
    }
  }
}

void report(Run& run, const std::string& where, const char* variant, const TokenStream& input) {
  TokenStream out = vl::vl_derive(input);
  ++run.counts.outputs;
  run.counts.errors += is_error(out) ? 1 : 0;
  std::printf("%s %s %016llx", where.c_str(), variant,
              static_cast<unsigned long long>(vl::corpus::digest(out)));
  if (run.show == Show::Text) {
    std::fputc(' ', stdout);
    put_line_text(vl::to_text(out));
  } else if (run.show == Show::Tokens) {
    put_tokens(out);
  }
  std::fputc('\n', stdout);
}

void digest_file(Run& run, const fs::path& path, const std::string& name) {
  ++run.counts.files;
  vl::LexResult lexed = vl::lex(vl::corpus::read_file(path));
  if (!lexed.ok()) {
    ++run.counts.lex_faults;
    std::printf("%s:%u:%u lex-fault\n", name.c_str(), lexed.error->line, lexed.error->column);
    return;
  }
  const vl::LexedSource& src = *lexed.source;
  run.counts.items += vl::corpus::variants::for_each_item_variant(
      src, name, [&](const std::string& where, const char* variant, const TokenStream& input) {
        report(run, where, variant, input);
      });
}

}  // namespace

auto main(int argc, char** argv) -> int {
  fs::path root = "/usr/share/cargo/registry";
  std::set<std::string> only;
  Run run;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--text") {
      run.show = Show::Text;
    } else if (arg == "--tokens") {
      run.show = Show::Tokens;
    } else if (arg == "--only" && i + 1 < argc) {
      only.insert(argv[++i]);
    } else {
      root = arg;
    }
  }
  std::vector<fs::path> files = vl::corpus::rust_files(root);
  if (files.empty()) {
    std::fprintf(stderr, "no Rust sources under %s\n", root.c_str());
    return 2;
  }
  auto started = std::chrono::steady_clock::now();
  for (const fs::path& f : files) {
    std::string name = fs::is_directory(root) ? f.lexically_relative(root).string() : f.string();
    if (only.empty() || only.count(name) != 0) {
      digest_file(run, f, name);
    }
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const Counts& c = run.counts;
  std::fprintf(stderr,
               "files %zu (lexical faults %zu), items %zu, outputs %zu (compile errors %zu), "
               "%.2f s\n",
               c.files, c.lex_faults, c.items, c.outputs, c.errors, seconds);
  return 0;
}
