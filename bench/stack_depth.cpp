// Measures the stack that parsing, printing, copying, comparing, walking
// and destroying deeply nested types take, per level of the parser's depth
// guard, to choose the guard's limit. Prints one line per shape.
//
//   vl_stack_depth            (shapes at the deepest nesting the guard admits)
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "lex/lexer.h"
#include "parse/parse_stream.h"
#include "syntax/syntax.h"
#include "syntax/walk.h"

namespace {

struct Shape {
  const char* name;
  std::string open;
  std::string core;
  std::string close;
};

auto nested(const Shape& s, int depth) -> std::string {
  std::string text;
  for (int i = 0; i < depth; ++i) {
    text += s.open;
  }
  text += s.core;
  for (int i = 0; i < depth; ++i) {
    text += s.close;
  }
  return text;
}

struct CountLifetimes {
  size_t n = 0;
  void visit(const vl::Lifetime&) { ++n; }
};

enum Phase : unsigned { kPrint = 1, kCopy = 2, kCompare = 4, kWalk = 8, kAll = 15 };

// Parses and destroys, with the phases in `mask` between; true when parsed.
auto exercise(const vl::TokenStream& ts, unsigned mask = kAll) -> bool {
  auto parsed = vl::parse_all(ts, [](vl::ParseStream& in) { return vl::parse_type(in); });
  if (!parsed.ok()) {
    return false;
  }
  if ((mask & kPrint) != 0) {
    vl::TokenStream printed;
    vl::to_tokens(parsed.value(), printed);
  }
  if ((mask & (kCopy | kCompare)) != 0) {
    vl::Type copy = parsed.value();
    if ((mask & kCompare) != 0 && !(copy == parsed.value())) {
      std::abort();
    }
  }
  if ((mask & kWalk) != 0) {
    CountLifetimes count;
    vl::walk(count, parsed.value());
  }
  return true;
}

constexpr size_t kStackSize = size_t{64} << 20;
constexpr unsigned char kPaint = 0xA5;

struct Job {
  std::function<void()> run;
};

auto run_on_painted_stack(const std::function<void()>& run, bool paint = true) -> size_t {
  void* mem = std::malloc(kStackSize);
  std::memset(mem, paint ? kPaint : 0, kStackSize);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, mem, kStackSize);
  Job job{run};
  pthread_t thread;
  pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        static_cast<Job*>(p)->run();
        return nullptr;
      },
      &job);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  const auto* bytes = static_cast<const unsigned char*>(mem);
  size_t untouched = 0;
  while (untouched < kStackSize && bytes[untouched] == kPaint) {
    ++untouched;
  }
  std::free(mem);
  return kStackSize - untouched;
}

}  // namespace

auto main() -> int {
  const Shape shapes[] = {
      {"parens", "(", "T", ")"},
      {"references", "&'a ", "T", ""},
      {"generic args", "A<", "T", ">"},
      {"arrays", "[", "T", "; 1]"},
      {"tuples", "(", "T", ",)"},
      {"slices of dyn", "Box<dyn Tr<", "T", ">>"},
      {"fn returns", "fn() -> ", "T", ""},
      {"qualified", "<", "T", ">::A"},
      {"constraints", "impl Tr<Item: Tr<", "T", ">>"},
  };
  size_t base = run_on_painted_stack([] { exercise(vl::lex("T").source->tokens); });
  std::printf("limit %u guard levels; baseline %zu bytes\n", vl::kMaxParseDepth, base);
  for (const Shape& s : shapes) {
    // The deepest nesting that parses: binary search.
    int lo = 1;
    int hi = static_cast<int>(vl::kMaxParseDepth);
    while (lo < hi) {
      int mid = (lo + hi + 1) / 2;
      bool ok = false;
      vl::TokenStream probe = vl::lex(nested(s, mid)).source->tokens;
      run_on_painted_stack([&] { ok = exercise(probe, 0); }, false);
      if (ok) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    int depth = lo;
    vl::TokenStream ts = vl::lex(nested(s, depth)).source->tokens;
    size_t used = run_on_painted_stack([&] { exercise(ts); });
    std::printf("%-14s depth %5d: %9zu bytes, %6zu bytes per guard level;", s.name, depth, used,
                (used - base) / vl::kMaxParseDepth);
    const std::pair<const char*, unsigned> phases[] = {
        {"parse", 0}, {"print", kPrint}, {"copy", kCopy}, {"compare", kCompare}, {"walk", kWalk}};
    // No structured binding: clang 14 cannot capture one in a lambda.
    for (const auto& phase : phases) {
      unsigned mask = phase.second;
      std::printf(" %s %zu", phase.first, run_on_painted_stack([&] { exercise(ts, mask); }));
    }
    std::printf("\n");
  }
  return 0;
}
