// Parse and print throughput of the item parser over Debian's Rust crate
// sources, in input tokens per second.
//
//   vl_parse_bench [--benchmark_...] (sources from VL_CORPUS_DIR or
//                                     /usr/share/cargo/registry)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lex/lexer.h"
#include "parse/parse_stream.h"
#include "tree/grammar.h"
#include "tree/print.h"

namespace {

// Each struct, enum and union item of the corpus as its own token stream.
auto load_items() -> std::vector<vl::TokenStream> {
  const char* dir = std::getenv("VL_CORPUS_DIR");
  std::filesystem::path root = dir != nullptr ? dir : "/usr/share/cargo/registry";
  std::vector<vl::TokenStream> items;
  // A missing root gives an empty corpus, so both benchmarks still run and report zero tokens.
  if (!std::filesystem::exists(root)) {
    return items;
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".rs") {
      continue;
    }
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream buf;
    buf << file.rdbuf();
    vl::LexResult lexed = vl::lex(buf.str());
    if (!lexed.ok()) {
      continue;
    }
    const vl::TokenStream& ts = lexed.source->tokens;
    // Writing the bound as i + 1 < size keeps ts[i + 1] in range and holds for an empty stream,
    // where size - 1 would wrap.
    for (uint32_t i = 0; i + 1 < ts.size(); ++i) {
      const vl::Token& t = ts[i];
      if (t.kind != vl::TokenKind::Ident || ts[i + 1].kind != vl::TokenKind::Ident) {
        continue;
      }
      std::string_view kw = ts.text_of(t);
      if (kw != "struct" && kw != "enum" && kw != "union") {
        continue;
      }
      // Finds the Close of the group around the keyword, or the end of the stream. Jumping from an
      // Open past its match keeps inner groups from ending the scan: in `mod m { struct S { a: u8
      // } }` the keyword is token 3, the Open at 5 jumps to 10, and the Close there stops it.
      uint32_t end = i;
      while (end < ts.size() && ts[end].kind != vl::TokenKind::Close) {
        end = ts[end].kind == vl::TokenKind::Open ? ts[end].match + 1 : end + 1;
      }
      // The item reaches as far as the parser reads it in place.
      vl::Tree scratch(ts);
      vl::TreeBuilder b(scratch);
      vl::Parser p(vl::ParseStream(ts, i, end, vl::Span::call_site()), b);
      // A candidate that does not parse is dropped. The slice starts at the keyword, so attributes
      // and visibility before it are left out.
      if (vl::parse_derive_input(p).succeeded()) {
        vl::TokenStream one;
        one.append(ts, i, p.pos());
        items.push_back(std::move(one));
      }
    }
  }
  return items;
}

auto corpus() -> const std::vector<vl::TokenStream>& {
  // Loaded on the first call and shared by both benchmarks, which call this before their timed
  // loop so that file reading and lexing stay out of the measurement.
  static const std::vector<vl::TokenStream> kItems = load_items();
  return kItems;
}

void BM_ParseItems(benchmark::State& state) {
  const auto& items = corpus();
  // Summed over every iteration, so the rate counter needs no scaling by the iteration count.
  size_t tokens = 0;
  for (auto _ : state) {
    for (const vl::TokenStream& ts : items) {
      vl::Tree tree;
      vl::Status s =
          vl::parse_tree(ts, tree, [](vl::Parser& p) { return vl::parse_derive_input(p); });
      benchmark::DoNotOptimize(s.succeeded());
      tokens += ts.size();
    }
  }
  state.counters["tokens/s"] =
      benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseItems)->Unit(benchmark::kMillisecond);

void BM_ParsePrintItems(benchmark::State& state) {
  const auto& items = corpus();
  size_t tokens = 0;
  for (auto _ : state) {
    for (const vl::TokenStream& ts : items) {
      vl::Tree tree;
      vl::Status s =
          vl::parse_tree(ts, tree, [](vl::Parser& p) { return vl::parse_derive_input(p); });
      benchmark::DoNotOptimize(s.succeeded());
      // A fresh stream per item, reserved at the input's size, keeps most buffer growth out of the
      // print time.
      vl::TokenStream out;
      out.reserve(ts.size(), ts.text().size());
      vl::print(tree, 0, out);
      benchmark::DoNotOptimize(out.size());
      tokens += ts.size();
    }
  }
  state.counters["tokens/s"] =
      benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParsePrintItems)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
