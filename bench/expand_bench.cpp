// Expansion time against the size of the item: structs with 1k, 10k and
// 100k fields (borrowed and lifetime-free), enums with as many variants.
// The reported complexity should come out as O(N).
#include <benchmark/benchmark.h>

#include <string>

#include "lex/lexer.h"
#include "lib/entry.h"

namespace {

auto lexed(const std::string& text) -> vl::TokenStream {
  vl::LexResult r = vl::lex(text);
  return r.ok() ? r.source->tokens : vl::TokenStream();
}

auto borrowed_struct(int64_t n) -> std::string {
  std::string s = "struct S<'a, T> {";
  for (int64_t i = 0; i < n; ++i) {
    s += " f" + std::to_string(i) +
         (i % 3 == 0   ? ": &'a str,"
          : i % 3 == 1 ? ": Option<&'a T>,"
                       : ": u32,");
  }
  return s + " }";
}

auto copy_struct(int64_t n) -> std::string {
  std::string s = "struct S<T> {";
  for (int64_t i = 0; i < n; ++i) {
    s += " f" + std::to_string(i) + (i % 2 == 0 ? ": [u8; 4]," : ": T,");
  }
  return s + " }";
}

auto borrowed_enum(int64_t n) -> std::string {
  std::string s = "enum E<'a> {";
  for (int64_t i = 0; i < n; ++i) {
    s += " V" + std::to_string(i) + "(&'a str, u8),";
  }
  return s + " }";
}

template <auto Make>
void expand(benchmark::State& state) {
  vl::TokenStream in = lexed(Make(state.range(0)));
  for (auto _ : state) {
    vl::TokenStream out = vl::vl_derive(in);
    benchmark::DoNotOptimize(out.size());
  }
  state.SetComplexityN(state.range(0));
  state.counters["input_tokens"] = static_cast<double>(in.size());
}

void sizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK(expand<borrowed_struct>)->Apply(sizes);
BENCHMARK(expand<copy_struct>)->Apply(sizes);
BENCHMARK(expand<borrowed_enum>)->Apply(sizes);

void lex_borrowed_struct(benchmark::State& state) {
  std::string text = borrowed_struct(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(vl::lex(text).ok());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(lex_borrowed_struct)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
