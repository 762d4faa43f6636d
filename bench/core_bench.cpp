// The core alone, per item and per token: the lexer over a whole file of
// items, the parser and the derive on each item, and the derive through the
// C boundary as the bridge calls it (records in, records out), warm and with
// the caches as the compiler leaves them.
//
//   vl_core_bench [--items=FILE] [benchmark flags]
//
// FILE holds derive inputs separated by blank lines (bench/gen_crate.py
// writes them; bench/run.py passes 2,000 items of its mix). Without it, a
// small built-in mix is used.
#include <benchmark/benchmark.h>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lex/lexer.h"
#include "lib/entry.h"
#include "tree/grammar.h"
#include "vl/abi.h"

// The bounds of the program's code, from the GNU linkers.
extern "C" char __executable_start;
extern "C" char etext;

namespace {

// Evicts the program's code, the core's included, from every cache level.
void flush_code() {
#if defined(__x86_64__) || defined(__i386__)
  for (const char* at = &__executable_start; at < &etext; at += 64) {
    _mm_clflush(at);
  }
  _mm_mfence();
#endif
}

constexpr std::string_view kBuiltin =
    "pub struct Plain { pub a: u32, pub b: f64, pub c: [u8; 4], pub d: (u16, i64) }\n\n"
    "/// A borrowed item.\npub struct Doc<'a> { pub title: &'a str, pub body: std::borrow::Cow<'a, "
    "str>,\n"
    "    #[vorlin(clone)] pub owner: String, pub kind: &'static str, pub parent: Option<&'a u8> "
    "}\n\n"
    "pub enum Tok<'a> { Word(&'a str), Num { n: u8, text: std::borrow::Cow<'a, str> }, End }\n\n"
    "pub struct Entry<'a, #[vorlin(may_borrow)] V, K: Copy> { pub name: &'a str, pub key: K, pub "
    "value: V }\n";

struct Corpus {
  std::string text;
  std::vector<vl::TokenStream> items;
  size_t tokens = 0;
};

auto corpus_storage() -> Corpus& {
  static Corpus c;
  return c;
}

auto lex_or_die(std::string_view text) -> vl::TokenStream {
  vl::LexResult r = vl::lex(text);
  if (!r.ok()) {
    std::fprintf(stderr, "vl_core_bench: lexical fault at %u:%u: %s\n", r.error->line,
                 r.error->column, r.error->message.c_str());
    std::exit(2);
  }
  return std::move(r.source->tokens);
}

void load_corpus(const std::string& path) {
  Corpus& c = corpus_storage();
  if (path.empty()) {
    c.text = kBuiltin;
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "vl_core_bench: cannot read %s\n", path.c_str());
      std::exit(2);
    }
    std::ostringstream s;
    s << in.rdbuf();
    c.text = s.str();
  }
  for (size_t at = 0; at < c.text.size();) {
    size_t end = c.text.find("\n\n", at);
    if (end == std::string::npos) {
      end = c.text.size();
    }
    std::string_view item(c.text.data() + at, end - at);
    if (item.find_first_not_of(" \n") != std::string_view::npos) {
      c.items.push_back(lex_or_die(item));
      c.tokens += c.items.back().size();
    }
    at = end + 2;
  }
}

void set_rates(benchmark::State& state, size_t items, size_t tokens) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items));
  state.counters["tokens"] = benchmark::Counter(static_cast<double>(state.iterations() * tokens),
                                                benchmark::Counter::kIsRate);
}

void BM_Lex(benchmark::State& state) {
  const Corpus& c = corpus_storage();
  for (auto _ : state) {
    vl::LexResult r = vl::lex(c.text);
    benchmark::DoNotOptimize(r);
  }
  set_rates(state, c.items.size(), c.tokens);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text.size()));
}

void BM_Parse(benchmark::State& state) {
  const Corpus& c = corpus_storage();
  for (auto _ : state) {
    for (const vl::TokenStream& item : c.items) {
      vl::Tree tree;
      vl::Status s =
          vl::parse_tree(item, tree, [](vl::Parser& p) { return vl::parse_derive_input(p); });
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(tree);
    }
  }
  set_rates(state, c.items.size(), c.tokens);
}

void BM_Derive(benchmark::State& state) {
  const Corpus& c = corpus_storage();
  for (auto _ : state) {
    for (const vl::TokenStream& item : c.items) {
      vl::TokenStream out = vl::vl_derive(item);
      benchmark::DoNotOptimize(out);
    }
  }
  set_rates(state, c.items.size(), c.tokens);
}

// The items' tokens as the records the bridge hands over.
auto item_records(const Corpus& c) -> std::vector<std::vector<VlToken>> {
  std::vector<std::vector<VlToken>> records;
  for (const vl::TokenStream& item : c.items) {
    auto& r = records.emplace_back();
    for (const vl::Token& t : item.tokens()) {
      r.push_back(std::bit_cast<VlToken>(t));
    }
  }
  return records;
}

auto item_input(const std::vector<VlToken>& records, const vl::TokenStream& item) -> VlInput {
  std::string_view text = item.text();
  return VlInput{records.data(), records.size(), text.data(), text.size()};
}

// As the bridge calls it: records and text in, output records out.
void BM_Expand(benchmark::State& state) {
  const Corpus& c = corpus_storage();
  const std::vector<std::vector<VlToken>> records = item_records(c);
  for (auto _ : state) {
    for (size_t i = 0; i < c.items.size(); ++i) {
      const VlInput in = item_input(records[i], c.items[i]);
      VlOutput* out = vl_expand(&in);
      benchmark::DoNotOptimize(out);
      vl_output_free(out);
    }
  }
  set_rates(state, c.items.size(), c.tokens);
}

// As BM_Expand, with the caches as the compiler leaves them between two
// derive calls: flush 0 times the calls back to back; flush 1 walks a buffer
// twice the size of a core's L2 before each call, so the code and data come
// from the shared L3; flush 2 also flushes the program's code from every
// cache level, so it comes from memory. Only the calls are timed.
void BM_ExpandCold(benchmark::State& state) {
  const Corpus& c = corpus_storage();
  const std::vector<std::vector<VlToken>> records = item_records(c);
  const int64_t mode = state.range(0);
  std::vector<unsigned char> walk(mode > 0 ? size_t{4} << 20 : 0);
  for (auto _ : state) {
    double seconds = 0;
    for (size_t i = 0; i < c.items.size(); ++i) {
      for (size_t at = 0; at < walk.size(); at += 64) {
        walk[at] = static_cast<unsigned char>(walk[at] + 1);
      }
      if (mode == 2) {
        flush_code();
      }
      const VlInput in = item_input(records[i], c.items[i]);
      auto start = std::chrono::steady_clock::now();
      VlOutput* out = vl_expand(&in);
      benchmark::DoNotOptimize(out);
      vl_output_free(out);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetIterationTime(seconds);
  }
  benchmark::DoNotOptimize(walk.data());
  set_rates(state, c.items.size(), c.tokens);
}

BENCHMARK(BM_Lex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Derive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandCold)
    ->ArgName("flush")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::string items;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--items=")) {
      items = std::string(arg.substr(8));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  load_corpus(items);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
