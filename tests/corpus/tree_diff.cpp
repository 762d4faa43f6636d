// Runs the node graph and the flat tree side by side over a tree of Rust
// sources and reports where they differ (tree_compare.h says how):
// - every struct, enum and union item that corpus_check finds, through
//   parse_derive_input and printing;
// - every field type of those items, as the node graph prints it, through
//   parse_type;
// - every fn body that block_corpus finds, through parse_block.
// Each input is copied out of its file and parsed whole, as the derive
// receives it; an item reaches as far as the node graph reads it in place,
// or, where it rejects the item, to the first `;` or brace group.
//
//   vl_tree_diff [DIR] [-n N] [--allow-intended]
//
// DIR (a directory or one file) defaults to /usr/share/cargo/registry.
// Prints the counts per kind of input, the N most common sorts of
// difference with a first case each, then the first N differences of each
// kind of input (N is 20 by default). --allow-intended counts the
// differences that the flat tree is meant to make apart, lists them after
// the others and does not fail on them. Exits 1 on any other difference,
// 2 when there are no sources. A crash names the input being parsed.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "corpus_files.h"
#include "lex/lexer.h"
#include "tree_compare.h"

namespace fs = std::filesystem;
namespace td = vl::tree_diff;

namespace {

// ---- What is being parsed, for a report on a crash ----

char g_current[512] = "";
char g_alt_stack[1 << 16];

void on_fatal_signal(int sig) {
  const char head[] = "\nvl_tree_diff: fatal signal while parsing ";
  ssize_t w = write(STDERR_FILENO, head, sizeof(head) - 1);
  w = write(STDERR_FILENO, g_current, strnlen(g_current, sizeof(g_current)));
  w = write(STDERR_FILENO, "\n", 1);
  (void)w;
  signal(sig, SIG_DFL);
  raise(sig);
}

void install_crash_report() {
  stack_t ss{};
  ss.ss_sp = g_alt_stack;
  ss.ss_size = sizeof(g_alt_stack);
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = on_fatal_signal;
  sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) {
    sigaction(sig, &sa, nullptr);
  }
}

void set_current(const char* category, const std::string& where) {
  std::snprintf(g_current, sizeof(g_current), "%s at %s", category, where.c_str());
}

// ---- Counts and reports ----

enum Category { kItems, kFieldTypes, kBlocks, kCategories };
const char* const kCategoryNames[kCategories] = {"items", "field types", "blocks"};

struct Counts {
  size_t compared = 0;
  size_t equal = 0;
  size_t differing = 0;
  size_t old_only = 0;
  size_t new_only = 0;
  size_t intended = 0;
};

struct Options {
  fs::path root = "/usr/share/cargo/registry";
  size_t limit = 20;
  bool allow_intended = false;
};

class Report {
 public:
  explicit Report(const Options& options) : options_(&options) {}

  // Counts one comparison and keeps its description while there is room;
  // `kind` names the sort of difference, for the table of the most common.
  void add(Category cat, const td::Comparison& c, const std::string& where, const std::string& text,
           const std::string& kind) {
    Counts& n = counts_[cat];
    ++n.compared;
    switch (c.verdict) {
      case td::Verdict::Equal:
        ++n.equal;
        return;
      case td::Verdict::PrintDiffers:
      case td::Verdict::ErrorDiffers:
        ++n.differing;
        break;
      case td::Verdict::OldOnlyAccepts:
        ++n.old_only;
        break;
      case td::Verdict::NewOnlyAccepts:
        ++n.new_only;
        break;
    }
    bool excused = options_->allow_intended && c.intended != nullptr;
    if (excused) {
      ++n.intended;
    } else {
      ++failures_;
    }
    std::vector<std::string>& list = excused ? intended_[cat] : listed_[cat];
    if (list.size() < options_->limit) {
      list.push_back(where + ": " + text);
    }
    std::string key = std::string(excused ? "(intended) " : "") + kCategoryNames[cat] + ": " + kind;
    auto [it, fresh] = kinds_.try_emplace(key, Kind{0, where});
    ++it->second.count;
  }

  auto failures() const -> size_t { return failures_; }

  void print(size_t files, size_t lex_faults, double seconds) const {
    std::printf("files %zu (lexical faults %zu), %.1f s\n", files, lex_faults, seconds);
    for (int cat = 0; cat < kCategories; ++cat) {
      const Counts& n = counts_[cat];
      std::printf(
          "%-12s compared %zu, equal %zu, differing %zu, old-only-accept %zu, "
          "new-only-accept %zu",
          kCategoryNames[cat], n.compared, n.equal, n.differing, n.old_only, n.new_only);
      if (options_->allow_intended) {
        std::printf(" (intended %zu)", n.intended);
      }
      std::printf("\n");
    }
    std::printf("differences: %zu%s\n", failures_,
                options_->allow_intended ? " (intended ones not counted)" : "");
    if (!kinds_.empty()) {
      std::vector<std::pair<std::string, Kind>> kinds(kinds_.begin(), kinds_.end());
      std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) {
        return a.second.count > b.second.count;
      });
      size_t shown = std::min(kinds.size(), options_->limit);
      std::printf("\nthe %zu most common kinds of difference (of %zu), with a first case:\n\n",
                  shown, kinds.size());
      for (size_t k = 0; k < shown; ++k) {
        std::printf("%7zu  %s\n         %s\n", kinds[k].second.count, kinds[k].first.c_str(),
                    kinds[k].second.example.c_str());
      }
    }
    for (int cat = 0; cat < kCategories; ++cat) {
      print_list("differences", cat, listed_[cat]);
    }
    for (int cat = 0; cat < kCategories; ++cat) {
      print_list("intended differences", cat, intended_[cat]);
    }
  }

 private:
  struct Kind {
    size_t count = 0;
    std::string example;
  };

  static void print_list(const char* title, int cat, const std::vector<std::string>& list) {
    if (list.empty()) {
      return;
    }
    std::printf("\nfirst %zu %s in %s:\n\n", list.size(), title, kCategoryNames[cat]);
    for (const std::string& s : list) {
      std::printf("%s\n", s.c_str());
    }
  }

  const Options* options_;
  Counts counts_[kCategories];
  std::vector<std::string> listed_[kCategories];
  std::vector<std::string> intended_[kCategories];
  std::map<std::string, Kind> kinds_;
  size_t failures_ = 0;
};

// ---- Describing a difference ----

auto truncated(std::string s, size_t n) -> std::string {
  for (char& c : s) {
    if (c == '\n' || c == '\t') {
      c = ' ';
    }
  }
  if (s.size() > n) {
    s.resize(n);
    s += " ...";
  }
  return s;
}

// An input's text for a report: doc comments left out, cut at 200 bytes.
auto input_text(const vl::TokenStream& ts) -> std::string {
  vl::TokenStream shown;
  uint32_t from = 0;
  for (uint32_t i = 0; i + 2 < ts.size(); ++i) {
    bool doc = td::is_punct(ts[i], '#') && ts[i + 1].kind == vl::TokenKind::Open &&
               ts[i + 1].delim == vl::Delim::Bracket && td::ident_at(ts, i + 2, "doc");
    if (doc) {
      shown.append(ts, from, i);
      from = ts[i + 1].match + 1;
      i = from - 1;
    }
  }
  shown.append(ts, from, ts.size());
  return truncated(vl::to_text(shown), 200);
}

class Describer {
 public:
  explicit Describer(const vl::LexedSource& src) : src_(&src) {}

  auto at(vl::Span s) const -> std::string {
    if (s.is_call_site()) {
      return "call site";
    }
    return vl::format_location(src_->location(s));
  }

  auto token(const vl::TokenStream& ts, uint32_t i) const -> std::string {
    if (i >= ts.size()) {
      return "(end)";
    }
    const vl::Token& t = ts[i];
    std::string s;
    switch (t.kind) {
      case vl::TokenKind::Ident:
        s = "Ident `" + std::string(ts.text_of(t)) + "`";
        break;
      case vl::TokenKind::Literal:
        s = "Literal `" + std::string(ts.text_of(t)) + "`";
        break;
      case vl::TokenKind::StrValue:
        s = "StrValue \"" + std::string(ts.text_of(t)) + "\"";
        break;
      case vl::TokenKind::Punct:
        s = std::string("Punct `") + static_cast<char>(t.ch) + "` " +
            (t.spacing == vl::Spacing::Joint ? "joint" : "alone");
        break;
      case vl::TokenKind::Open:
      case vl::TokenKind::Close: {
        static const char* const kOpen[] = {"(", "[", "{", "<none>"};
        static const char* const kClose[] = {")", "]", "}", "</none>"};
        const char* d = t.kind == vl::TokenKind::Open ? kOpen[static_cast<int>(t.delim) & 3]
                                                      : kClose[static_cast<int>(t.delim) & 3];
        s = std::string(t.kind == vl::TokenKind::Open ? "Open " : "Close ") + d + " group " +
            at(t.group_span);
        break;
      }
    }
    return s + " @ " + at(t.span);
  }

  // A few tokens before and after `i`, as text.
  static auto context(const vl::TokenStream& ts, uint32_t i) -> std::string {
    uint32_t from = i > 6 ? i - 6 : 0;
    std::string s;
    for (uint32_t k = from; k < ts.size() && k < i + 6; ++k) {
      const vl::Token& t = ts[k];
      if (k == i) {
        s += "[[";
      }
      switch (t.kind) {
        case vl::TokenKind::Ident:
        case vl::TokenKind::Literal:
          s += ts.text_of(t);
          break;
        case vl::TokenKind::StrValue:
          s += "\"" + std::string(ts.text_of(t)) + "\"";
          break;
        case vl::TokenKind::Punct:
          s += static_cast<char>(t.ch);
          if (t.spacing == vl::Spacing::Joint) {
            s += "~";
          }
          break;
        case vl::TokenKind::Open:
          s += "([{\x7f"[static_cast<int>(t.delim) & 3];
          break;
        case vl::TokenKind::Close:
          s += ")]}\x7f"[static_cast<int>(t.delim) & 3];
          break;
      }
      s += k == i ? "]] " : " ";
    }
    return truncated(s, 160);
  }

  // A token's kind and what tells it apart, without its spans.
  static auto shape(const vl::TokenStream& ts, uint32_t i) -> std::string {
    if (i >= ts.size()) {
      return "(end)";
    }
    const vl::Token& t = ts[i];
    switch (t.kind) {
      case vl::TokenKind::Ident:
        return "Ident `" + std::string(ts.text_of(t)) + "`";
      case vl::TokenKind::Literal:
        return "Literal `" + std::string(ts.text_of(t)) + "`";
      case vl::TokenKind::StrValue:
        return "StrValue";
      case vl::TokenKind::Punct:
        return std::string("Punct `") + static_cast<char>(t.ch) + "` " +
               (t.spacing == vl::Spacing::Joint ? "joint" : "alone");
      case vl::TokenKind::Open:
        return std::string("Open ") + "([{?"[static_cast<int>(t.delim) & 3];
      case vl::TokenKind::Close:
        return std::string("Close ") + ")]}?"[static_cast<int>(t.delim) & 3];
    }
    return "?";
  }

  // The sort of a difference: the verdict and the tokens or messages, so
  // that differences with one cause share it.
  static auto kind(const td::Outcome& old_o, const td::Outcome& new_o, const td::Comparison& c)
      -> std::string {
    std::string s = td::verdict_name(c.verdict);
    if (c.verdict == td::Verdict::PrintDiffers) {
      uint32_t i = c.mismatch.at;
      std::string what = c.mismatch.what;
      bool spans = what == "span" || what == "closing span" || what == "group span";
      auto side = [&](const vl::TokenStream& ts) {
        if (!spans || i >= ts.size()) {
          return shape(ts, i);
        }
        return shape(ts, i).substr(0, shape(ts, i).find(' '));
      };
      return s + " in " + what + ": old " + side(old_o.printed) + ", new " + side(new_o.printed);
    }
    auto side = [](const td::Outcome& o) {
      return o.ok ? std::string("accepts") : "\"" + o.error.message + "\"";
    };
    return s + ": old " + side(old_o) + ", new " + side(new_o);
  }

  auto error(const vl::SpannedError& e) const -> std::string {
    return "\"" + e.message + "\" at " + at(e.start) + " / " + at(e.end);
  }

  auto difference(const vl::TokenStream& input, const td::Outcome& old_o, const td::Outcome& new_o,
                  const td::Comparison& c) const -> std::string {
    std::string s = td::verdict_name(c.verdict);
    if (c.intended != nullptr) {
      s += std::string(" (intended: ") + c.intended + ")";
    }
    s += "\n    input: " + input_text(input);
    switch (c.verdict) {
      case td::Verdict::Equal:
        break;
      case td::Verdict::PrintDiffers: {
        uint32_t i = c.mismatch.at;
        s += "\n    token " + std::to_string(i) + " differs in " + c.mismatch.what;
        s += "\n    old: " + token(old_o.printed, i) + "   | " + context(old_o.printed, i);
        s += "\n    new: " + token(new_o.printed, i) + "   | " + context(new_o.printed, i);
        break;
      }
      case td::Verdict::ErrorDiffers:
      case td::Verdict::OldOnlyAccepts:
      case td::Verdict::NewOnlyAccepts:
        s += "\n    old: " + (old_o.ok ? std::string("accepts") : error(old_o.error));
        s += "\n    new: " + (new_o.ok ? std::string("accepts") : error(new_o.error));
        break;
    }
    return s + "\n";
  }

 private:
  const vl::LexedSource* src_;
};

void record(Report& report, Category cat, const std::string& where, const Describer& d,
            const vl::TokenStream& input, const td::Outcome& old_o, const td::Outcome& new_o) {
  td::Comparison c = td::compare(input, old_o, new_o);
  if (c.verdict == td::Verdict::Equal) {
    report.add(cat, c, where, std::string(), std::string());
    return;
  }
  report.add(cat, c, where, d.difference(input, old_o, new_o, c), Describer::kind(old_o, new_o, c));
}

// ---- Finding the inputs ----

// Past the item whose keyword is at `kw`, as far as tokens tell: its first
// `;` or brace group, or the end of the enclosing group `end`.
auto item_end_by_tokens(const vl::TokenStream& ts, uint32_t kw, uint32_t end) -> uint32_t {
  for (uint32_t j = kw + 1; j < end; ++j) {
    const vl::Token& t = ts[j];
    if (vl::corpus::is_punct(t, ';')) {
      return j + 1;
    }
    if (t.kind == vl::TokenKind::Open) {
      if (t.delim == vl::Delim::Brace) {
        return t.match + 1;
      }
      j = t.match;
    }
  }
  return end;
}

auto copy_of(const vl::TokenStream& ts, uint32_t begin, uint32_t end) -> vl::TokenStream {
  vl::TokenStream out;
  out.append(ts, begin, end);
  return out;
}

void compare_field_types(const std::vector<vl::TokenStream>& types, const std::string& where,
                         const Describer& d, Report& report) {
  for (const vl::TokenStream& ty : types) {
    set_current("a field type", where);
    record(report, kFieldTypes, where, d, ty, td::old_type(ty), td::new_type(ty));
  }
}

void compare_items(const vl::LexedSource& src, const std::string& file, Report& report) {
  const vl::TokenStream& ts = src.tokens;
  Describer d(src);
  for (uint32_t i = 0; i + 1 < ts.size(); ++i) {
    if (!vl::corpus::is_item_keyword(ts, i)) {
      continue;
    }
    uint32_t start = vl::corpus::item_start(ts, i);
    if (start == vl::kNoIndex) {
      continue;
    }
    uint32_t end = vl::corpus::group_end(ts, i);
    if (vl::corpus::has_dollar(ts, start, end)) {
      continue;
    }
    std::string where = file + ":" + vl::format_location(src.location(ts[i].span));
    set_current("an item", where);
    // The item's extent: as far as the node graph reads it in place.
    vl::ParseStream in(ts, start, end, end < ts.size() ? ts[end].span : vl::Span::call_site());
    uint32_t item_end = 0;
    try {
      item_end = vl::parse_derive_input(in).ok() ? in.pos() : item_end_by_tokens(ts, i, end);
    } catch (const vl::InternalError&) {
      item_end = item_end_by_tokens(ts, i, end);
    }
    vl::TokenStream input = copy_of(ts, start, item_end);
    std::vector<vl::TokenStream> field_types;
    td::Outcome o = td::old_derive_input(input, &field_types);
    record(report, kItems, where, d, input, o, td::new_derive_input(input));
    compare_field_types(field_types, where, d, report);
  }
}

void compare_blocks(const vl::LexedSource& src, const std::string& file, Report& report) {
  const vl::TokenStream& ts = src.tokens;
  Describer d(src);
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
      dollar = vl::corpus::is_punct(ts[j], '$');
    }
    // Nested fn items are parsed with their enclosing body.
    uint32_t next = end - 1;
    if (!dollar) {
      std::string where = file + ":" + vl::format_location(src.location(ts[open].span));
      set_current("a block", where);
      vl::TokenStream input = copy_of(ts, open, end);
      record(report, kBlocks, where, d, input, td::old_block(input), td::new_block(input));
    }
    i = next;
  }
}

auto parse_options(int argc, char** argv, Options& options) -> bool {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--allow-intended") {
      options.allow_intended = true;
    } else if (arg == "-n" && i + 1 < argc) {
      options.limit = std::strtoul(argv[++i], nullptr, 10);
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "usage: vl_tree_diff [DIR] [-n N] [--allow-intended]\n");
      return false;
    } else {
      options.root = arg;
    }
  }
  return true;
}

}  // namespace

auto main(int argc, char** argv) -> int {
  Options options;
  if (!parse_options(argc, argv, options)) {
    return 2;
  }
  std::vector<fs::path> files = vl::corpus::rust_files(options.root);
  if (files.empty()) {
    std::printf("no Rust sources under %s\n", options.root.c_str());
    return 2;
  }
  install_crash_report();
  auto t0 = std::chrono::steady_clock::now();
  Report report(options);
  size_t lex_faults = 0;
  for (const fs::path& f : files) {
    vl::LexResult lexed = vl::lex(vl::corpus::read_file(f));
    if (!lexed.ok()) {
      ++lex_faults;
      continue;
    }
    compare_items(*lexed.source, f.string(), report);
    compare_blocks(*lexed.source, f.string(), report);
  }
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - t0;
  report.print(files.size(), lex_faults, elapsed.count());
  return report.failures() == 0 ? 0 : 1;
}
