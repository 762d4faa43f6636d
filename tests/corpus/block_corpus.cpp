// Runs the block parser over a tree of Rust sources: the body of every
// `fn name ...` item, copied out of its file, must parse whole as a block
// with parse_tree and print back to its own tokens as print_check.h
// compares them (kind, character, delimiter, text, span, group span, and
// spacing where the printer defines it). Bodies written with `$` (macro
// templates) are skipped.
//
//   vl_block_corpus [DIR] [-v]     (DIR defaults to /usr/share/cargo/registry)
//
// Prints counts and one line per failure; exits 1 on any failure, 2 when
// there are no sources.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "corpus_files.h"
#include "lex/lexer.h"
#include "print_check.h"
#include "tree/grammar.h"
#include "tree/print.h"

namespace fs = std::filesystem;

namespace {

struct Counts {
  size_t files = 0;
  size_t lex_faults = 0;
  size_t bodies = 0;
  size_t templates = 0;
  size_t failures = 0;
};

using vl::corpus::is_punct;

void check_file(const fs::path& path, Counts& counts, bool verbose) {
  vl::LexResult lexed = vl::lex(vl::corpus::read_file(path));
  ++counts.files;
  if (!lexed.ok()) {
    ++counts.lex_faults;
    return;
  }
  const vl::LexedSource& src = *lexed.source;
  const vl::TokenStream& ts = src.tokens;
  for (uint32_t i = 0; i + 1 < ts.size(); ++i) {
    if (!vl::corpus::is_fn_keyword(ts, i)) {
      continue;
    }
    uint32_t open = vl::corpus::fn_body_open(ts, i);
    if (open == vl::kNoIndex) {
      continue;
    }
    uint32_t end = ts[open].match + 1;
    bool dollar = false;
    for (uint32_t j = open; j < end && !dollar; ++j) {
      dollar = is_punct(ts[j], '$');
    }
    if (dollar) {
      ++counts.templates;
      i = end - 1;
      continue;
    }
    ++counts.bodies;
    std::string where = path.string() + ":" + vl::format_location(src.location(ts[open].span));
    vl::TokenStream input;
    input.append(ts, open, end);
    vl::Tree tree;
    vl::Status s = vl::parse_tree(input, tree, [](vl::Parser& p) { return vl::parse_block(p); });
    if (!s.ok()) {
      ++counts.failures;
      const vl::SpannedError e = s.take_error();
      std::string at = e.start.is_call_site() ? "end" : vl::format_location(src.location(e.start));
      std::printf("BODY %s: %s at %s\n", where.c_str(), e.message.c_str(), at.c_str());
    } else {
      vl::TokenStream printed;
      vl::print(tree, 0, printed);
      uint32_t at = 0;
      const char* diff =
          vl::corpus::print_difference(tree, vl::corpus::verbatim_tokens(tree, 0), 0, printed, at);
      if (diff == nullptr && printed.size() != input.size()) {
        diff = "fewer tokens than the input";
        at = printed.size();
      }
      if (diff != nullptr) {
        ++counts.failures;
        std::string loc = at < input.size() ? vl::format_location(src.location(input[at].span))
                                            : std::string("end");
        std::printf("PRINT %s: %s at %s\n", where.c_str(), diff, loc.c_str());
      } else if (verbose) {
        std::printf("body %s\n", where.c_str());
      }
    }
    // Nested fn items are parsed with their enclosing body.
    i = end - 1;
  }
}

}  // namespace

auto main(int argc, char** argv) -> int {
  std::optional<vl::corpus::Options> options = vl::corpus::parse_options(argc, argv);
  if (!options) {
    return 2;
  }
  Counts counts;
  for (const fs::path& f : options->files) {
    check_file(f, counts, options->verbose);
  }
  std::printf(
      "files %zu (lexical faults %zu), fn bodies %zu, macro templates skipped %zu, failures %zu\n",
      counts.files, counts.lex_faults, counts.bodies, counts.templates, counts.failures);
  return counts.failures == 0 ? 0 : 1;
}
