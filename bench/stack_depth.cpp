// Measures the stack that deeply nested input takes at the deepest nesting
// the parser's depth guard admits, to choose the guard's limit and to find
// frames that grew. Two tables:
//
// - types and the expressions inside them, through parse_type alone: the
//   stack of the whole run (parse, print with a substitution, dump, walk),
//   of the parse alone and of the parse with each later phase;
// - whole derive inputs through vl_derive (parse, walk, print of the
//   generated impl).
//
// Each row gives the deepest nesting that still expands, the stack it
// takes and the bytes per nesting level; the last line gives the largest
// and whether it stays within the budget (half of the compiler's 8 MiB
// thread stack); the exit status is 1 when it does not.
//
//   vl_stack_depth            (every shape)
//   vl_stack_depth FILTER     (the shapes whose name contains FILTER)
//
// For another compiler or level, a build of its own (configure on one line):
//   cmake -S . -B build/stack-O0 -G Ninja -DCMAKE_BUILD_TYPE=None
//     -DCMAKE_CXX_FLAGS=-O0 -DVL_RUST_TESTS=OFF
//   cmake --build build/stack-O0 --target vl_stack_depth
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lex/lexer.h"
#include "lib/entry.h"
#include "tree/dump.h"
#include "tree/grammar.h"
#include "tree/print.h"

namespace {

// `pre`, then `open` n times, `core`, `close` n times, then `post`.
struct Shape {
  const char* name;
  std::string open;
  std::string core;
  std::string close;
  std::string pre = {};
  std::string post = {};
};

auto nested(const Shape& s, int depth) -> std::string {
  std::string text = s.pre;
  for (int i = 0; i < depth; ++i) {
    text += s.open;
  }
  text += s.core;
  for (int i = 0; i < depth; ++i) {
    text += s.close;
  }
  return text + s.post;
}

auto tokens_of(const std::string& text) -> vl::TokenStream {
  vl::LexResult lexed = vl::lex(text);
  if (!lexed.ok()) {
    std::fprintf(stderr, "does not lex: %.80s\n", text.c_str());
    std::exit(2);
  }
  return lexed.source->tokens;
}

// Every lifetime written as `'x`.
class AllLifetimes final : public vl::Substitution {
 public:
  auto lifetime(const vl::Tree& /*tree*/, vl::NodeId /*n*/, vl::TokenStream& out) const
      -> bool override {
    out.lifetime("x", vl::Span::call_site(), vl::Span::call_site());
    return true;
  }
};

enum Phase : unsigned { kPrint = 1, kDump = 2, kWalk = 4, kAll = 7 };

// Parses, with the phases in `mask` after; true when parsed.
auto exercise(const vl::TokenStream& ts, unsigned mask = kAll) -> bool {
  vl::Tree tree;
  if (!vl::parse_tree(ts, tree, [](vl::Parser& p) { return vl::parse_type(p); }).succeeded()) {
    return false;
  }
  if ((mask & kPrint) != 0) {
    vl::TokenStream printed;
    AllLifetimes subst;
    vl::print(tree, 0, printed, &subst);
  }
  if ((mask & kDump) != 0) {
    std::string text = vl::dump(tree);
    if (text.empty()) {
      std::abort();
    }
  }
  if ((mask & kWalk) != 0) {
    size_t lifetimes = 0;
    for (vl::NodeId n = 0; n < tree.size(); ++n) {
      lifetimes += tree.kind(n) == vl::NodeKind::Lifetime ? 1 : 0;
    }
    if (lifetimes > ts.size()) {
      std::abort();
    }
  }
  return true;
}

// True when the derive expanded the item (no compile error in its output).
auto derive(const vl::TokenStream& ts) -> bool {
  vl::TokenStream out = vl::vl_derive(ts);
  return vl::to_text(out).find("compile_error") == std::string::npos;
}

constexpr size_t kStackSize = size_t{64} << 20;
constexpr unsigned char kPaint = 0xA5;
// Half of the compiler's 8 MiB: the rest is for its own frames and for a
// less optimised build.
constexpr size_t kBudget = size_t{4} << 20;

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

// The deepest nesting up to four times the guard's limit (so that nesting
// the guard does not see shows) at which `accepts` holds; 0 when it holds
// at no depth.
auto deepest(const Shape& s, const std::function<bool(const vl::TokenStream&)>& accepts) -> int {
  int lo = 0;
  int hi = 4 * static_cast<int>(vl::kMaxParseDepth);
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    bool ok = false;
    vl::TokenStream probe = tokens_of(nested(s, mid));
    run_on_painted_stack([&] { ok = accepts(probe); }, false);
    if (ok) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

struct Worst {
  const char* name = "";
  size_t bytes = 0;
  void note(const char* shape, size_t used) {
    if (used > bytes) {
      name = shape;
      bytes = used;
    }
  }
};

auto selected(const Shape& s, const char* filter) -> bool {
  return filter == nullptr || std::string_view(s.name).find(filter) != std::string_view::npos;
}

// Bytes per level above the baseline.
auto per_level(size_t used, size_t base, int depth) -> size_t {
  return depth == 0 || used < base ? 0 : (used - base) / static_cast<size_t>(depth);
}

}  // namespace

auto main(int argc, char** argv) -> int {
  const char* filter = argc > 1 ? argv[1] : nullptr;
  const std::string len = "[u8; ";
  const Shape types[] = {
      {"parens", "(", "T", ")"},
      {"references", "&'a ", "T", ""},
      {"joined references", "&", "T", ""},
      {"generic args", "A<", "T", ">"},
      {"arrays", "[", "T", "; 1]"},
      {"slices", "[", "T", "]"},
      {"tuples", "(", "T", ",)"},
      {"dyn generics", "Box<dyn Tr<", "T", ">>"},
      {"fn returns", "fn() -> ", "T", ""},
      {"fn arguments", "fn(", "T", ")"},
      {"Fn sugar", "Box<dyn Fn() -> ", "T", ">"},
      {"qualified", "<", "T", " as A>::B"},
      {"bindings", "Tr<Item = ", "T", ">"},
      {"constraints", "impl Tr<Item: Tr<", "T", ">>"},
      {"const args", "{", "1", "}", "A<", ">"},
      {"length parens", "(", "1", ")", len, "]"},
      {"length blocks", "{", "1", "}", len, "]"},
      {"length arrays", "[", "1", "]", len, "]"},
      {"length tuples", "(", "1", ",)", len, "]"},
      {"negations", "- ", "1", "", len, "]"},
      {"closures", "|x| ", "1", "", len, "]"},
      {"right binary", "1 + (", "1", ")", len, "]"},
      {"calls", "f(", "1", ")", len, "]"},
      {"if blocks", "if a { ", "1", " } else { 1 }", len, "]"},
      {"match arms", "match a { _ => ", "1", " }", len, "]"},
      {"let blocks", "{ let x = ", "1", "; x }", len, "]"},
      {"tuple patterns", "(", "x", ",)", len + "{ let ", " = 1; 1 }]"},
      {"slice patterns", "[", "x", "]", len + "{ let ", " = 1; 1 }]"},
      {"ref patterns", "&", "x", "", len + "{ let ", " = 1; 1 }]"},
      {"or patterns", "(A | ", "x", ")", len + "{ let ", " = 1; 1 }]"},
      {"binary chain", "", "1", " + 1", len, "]"},
      {"cast chain", "", "1", " as usize", len, "]"},
      {"call chain", "", "f", "()", len, "]"},
      {"method chain", "", "x", ".f()", len, "]"},
      {"field chain", "", "x", ".0", len, "]"},
      {"index chain", "", "x", "[0]", len, "]"},
      {"try chain", "", "x", "?", len, "]"},
      {"else-if chain", "", "if a { 1 }", " else if a { 1 }", len, " else { 1 }]"},
  };
  size_t base = run_on_painted_stack([] { exercise(tokens_of("T")); });
  std::printf("limit %u guard levels; budget %zu bytes\n", vl::kMaxParseDepth, kBudget);
  std::printf("\ntypes through parse_type (baseline %zu bytes)\n", base);
  std::printf("%-18s %5s %9s %6s  %s\n", "shape", "depth", "bytes", "/level",
              "parse alone, then with print, dump, walk");
  Worst worst;
  for (const Shape& s : types) {
    if (!selected(s, filter)) {
      continue;
    }
    int depth = deepest(s, [](const vl::TokenStream& ts) { return exercise(ts, 0); });
    vl::TokenStream ts = tokens_of(nested(s, depth));
    size_t used = run_on_painted_stack([&] { exercise(ts); });
    worst.note(s.name, used);
    std::printf("%-18s %5d %9zu %6zu ", s.name, depth, used, per_level(used, base, depth));
    const unsigned phases[] = {0, kPrint, kDump, kWalk};
    for (unsigned mask : phases) {
      std::printf(" %zu", run_on_painted_stack([&] { exercise(ts, mask); }));
    }
    std::printf("\n");
  }

  // Whole derive inputs: every type shape as a field's type, and the
  // places only an item has.
  std::vector<Shape> items;
  for (const Shape& s : types) {
    Shape item = s;
    item.pre = "struct S<'a, T> { a: " + s.pre;
    item.post = s.post + " }";
    items.push_back(item);
  }
  items.push_back({"bounds", "Iterator<Item = ", "u8", ">", "struct S<T: ", "> { a: T }"});
  items.push_back({"where clause", "Into<", "u8", ">", "struct S<T> where T: ", " { a: T }"});
  items.push_back({"param defaults", "Vec<", "u8", ">", "struct S<T = ", "> { a: T }"});
  items.push_back({"const defaults", "(", "1", ")", "struct S<const N: usize = {", "}> { a: u8 }"});
  items.push_back({"discriminant", "(", "1", ")", "enum E { A = ", " }"});
  items.push_back({"variant fields", "Option<", "&'a str", ">", "enum E<'a> { A(", ") }"});
  items.push_back({"doc tokens", "[", "", "]", "struct S { #[doc(", ")] a: u8 }"});
  size_t item_base = run_on_painted_stack([] { derive(tokens_of("struct S { a: u8 }")); });
  std::printf("\nwhole items through vl_derive (baseline %zu bytes)\n", item_base);
  std::printf("%-18s %5s %9s %6s\n", "shape", "depth", "bytes", "/level");
  for (const Shape& s : items) {
    if (!selected(s, filter)) {
      continue;
    }
    int depth = deepest(s, derive);
    vl::TokenStream ts = tokens_of(nested(s, depth));
    size_t used = run_on_painted_stack([&] { derive(ts); });
    worst.note(s.name, used);
    std::printf("%-18s %5d %9zu %6zu\n", s.name, depth, used, per_level(used, item_base, depth));
  }
  std::printf("\nlargest: %s, %zu bytes (%.2f MiB), %s the budget of %.0f MiB\n", worst.name,
              worst.bytes, static_cast<double>(worst.bytes) / (1 << 20),
              worst.bytes <= kBudget ? "within" : "OVER", static_cast<double>(kBudget) / (1 << 20));
  return worst.bytes <= kBudget ? 0 : 1;
}
