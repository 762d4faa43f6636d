// Heap allocations per derive call, as the bridge calls it (records in,
// records out, the output freed): the calls to malloc, calloc and realloc
// (operator new included) between entering vl_expand and returning from
// vl_output_free, per item.
//
//   vl_alloc_count [FILE]
//
// FILE holds derive inputs separated by blank lines (bench/gen_crate.py
// writes them); without it, a small built-in mix is used. Prints the
// minimum, median, mean and maximum over the items, and the items that
// need the most. glibc only: the counters wrap its allocator.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lex/lexer.h"
#include "vl/abi.h"

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t n, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);

namespace {
// Counted only while `counting` is set, on the one thread that runs.
bool counting = false;
size_t allocations = 0;
}  // namespace

extern "C" void* malloc(size_t size) {
  allocations += counting ? 1 : 0;
  return __libc_malloc(size);
}
extern "C" void* calloc(size_t n, size_t size) {
  allocations += counting ? 1 : 0;
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t size) {
  allocations += counting ? 1 : 0;
  return __libc_realloc(p, size);
}

namespace {

constexpr std::string_view kBuiltin =
    "pub struct Plain { pub a: u32, pub b: f64, pub c: [u8; 4], pub d: (u16, i64) }\n\n"
    "/// A borrowed item.\npub struct Doc<'a> { pub title: &'a str, pub body: "
    "std::borrow::Cow<'a, str>,\n"
    "    #[vorlin(clone)] pub owner: String, pub kind: &'static str, pub parent: Option<&'a u8> "
    "}\n\n"
    "pub enum Tok<'a> { Word(&'a str), Num { n: u8, text: std::borrow::Cow<'a, str> }, End }\n\n"
    "pub struct Entry<'a, #[vorlin(may_borrow)] V, K: Copy> { pub name: &'a str, pub key: K, pub "
    "value: V }\n";

}  // namespace

int main(int argc, char** argv) {
  std::string text(kBuiltin);
  if (argc > 1) {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "vl_alloc_count: cannot read %s\n", argv[1]);
      return 2;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  std::vector<std::pair<size_t, std::string>> counts;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\n\n", at);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string_view item(text.data() + at, end - at);
    at = end + 2;
    if (item.find_first_not_of(" \n") == std::string_view::npos) {
      continue;
    }
    vl::LexResult r = vl::lex(item);
    if (!r.ok()) {
      std::fprintf(stderr, "vl_alloc_count: lexical fault in an item\n");
      return 2;
    }
    const vl::TokenStream& ts = r.source->tokens;
    std::vector<VlToken> records;
    for (const vl::Token& t : ts.tokens()) {
      records.push_back(std::bit_cast<VlToken>(t));
    }
    const VlInput input{records.data(), records.size(), ts.text().data(), ts.text().size()};
    allocations = 0;
    counting = true;
    VlOutput* out = vl_expand(&input);
    vl_output_free(out);
    counting = false;
    counts.emplace_back(allocations, std::string(item.substr(0, 60)));
  }
  if (counts.empty()) {
    std::fprintf(stderr, "vl_alloc_count: no items\n");
    return 2;
  }
  std::vector<size_t> sorted;
  double sum = 0;
  for (const auto& c : counts) {
    sorted.push_back(c.first);
    sum += static_cast<double>(c.first);
  }
  std::sort(sorted.begin(), sorted.end());
  std::printf("items %zu  allocations per call: min %zu  median %zu  mean %.1f  max %zu\n",
              counts.size(), sorted.front(), sorted[sorted.size() / 2],
              sum / static_cast<double>(counts.size()), sorted.back());
  std::stable_sort(counts.begin(), counts.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < counts.size() && i < 3; ++i) {
    std::string line = counts[i].second;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::printf("  %zu  %s\n", counts[i].first, line.c_str());
  }
  return 0;
}
