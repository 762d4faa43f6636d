// Expansion time against the size of the item, at 1k, 10k and 100k of:
// fields of a struct (borrowed and lifetime-free), variants of an enum, type
// parameters (plain and borrowing), where predicates, attributes on one
// field, and elements of one field's type. The reported complexity should
// come out as O(N).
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

// `S<'a, T0, T1, ...>` with one field per parameter.
auto many_params(int64_t n) -> std::string {
  std::string params;
  std::string fields;
  for (int64_t i = 0; i < n; ++i) {
    std::string t = "T" + std::to_string(i);
    params += ", " + t + ": Clone";
    fields += " f" + std::to_string(i) + ": " + t + ",";
  }
  return "struct S<'a" + params + "> { r: &'a str," + fields + " }";
}

// The same with every parameter borrowing.
auto many_borrowing_params(int64_t n) -> std::string {
  std::string names;
  for (int64_t i = 0; i < n; ++i) {
    names += (i == 0 ? "T" : ", T") + std::to_string(i);
  }
  return "#[vorlin(may_borrow(" + names + "))] " + many_params(n);
}

auto many_where_predicates(int64_t n) -> std::string {
  std::string s = "struct S<'a, T> where";
  for (int64_t i = 0; i < n; ++i) {
    s += " T: Tr" + std::to_string(i) + ",";
  }
  return s + " { r: &'a T }";
}

auto many_field_attrs(int64_t n) -> std::string {
  std::string s = "struct S<'a> {";
  for (int64_t i = 0; i < n; ++i) {
    s += " #[doc = \"line " + std::to_string(i) + "\"]";
  }
  return s + " r: &'a str }";
}

// One field `(&'a u8, Option<&'a T>, ...)`.
auto long_field_type(int64_t n) -> std::string {
  std::string s = "struct S<'a, T> { r: (";
  for (int64_t i = 0; i < n; ++i) {
    s += i % 2 == 0 ? "&'a u8, " : "Option<&'a T>, ";
  }
  return s + ") }";
}

template <auto Make>
void expand(benchmark::State& state) {
  vl::TokenStream in = lexed(Make(state.range(0)));
  vl::TokenStream first = vl::vl_derive(in);
  // `::core::compile_error! { .. }` in place of an impl
  bool refused = first.size() > 5 && first[5].kind == vl::TokenKind::Ident &&
                 first.text_of(5) == "compile_error";
  if (in.empty() || refused) {
    state.SkipWithError("the input does not expand");
    return;
  }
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
BENCHMARK(expand<many_params>)->Apply(sizes);
BENCHMARK(expand<many_borrowing_params>)->Apply(sizes);
BENCHMARK(expand<many_where_predicates>)->Apply(sizes);
BENCHMARK(expand<many_field_attrs>)->Apply(sizes);
BENCHMARK(expand<long_field_type>)->Apply(sizes);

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
