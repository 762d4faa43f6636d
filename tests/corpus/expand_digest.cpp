// Runs the derive over every struct, enum and union item of a tree of Rust
// sources (at any nesting, outside macro input), as written and with helper
// attributes added, and prints a hash of each output, so that two builds of
// the core can be compared output for output (tests/expand_diff.py).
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
// the given files (paths under DIR, repeatable). The variants:
//
//   plain         the item as written
//   clone_all     `#[vorlin(clone)]` on every field (of every variant)
//   clone_first   `#[vorlin(clone)]` on the first field
//   borrow_each   `#[vorlin(may_borrow)]` on every type parameter
//   borrow_list   `#[vorlin(may_borrow(A, B))]` on the item, naming them all
//   borrow_bad    `#[vorlin(may_borrow(1))]` on the item
//   borrow_first  `#[vorlin(may_borrow)]` on the first type parameter
//
// A variant without fields or type parameters to annotate is left out. The
// items and the places of the attributes are found on tokens alone, so this
// file builds against any version of the core. Added tokens take span ids
// numbered on from the file's own, the same in every build. Counts go to
// stderr. Exits 2 when there are no sources.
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
#include "lex/lexer.h"
#include "lib/entry.h"
#include "tokens/token_stream.h"

namespace fs = std::filesystem;
using vl::Delim;
using vl::Token;
using vl::TokenKind;
using vl::TokenStream;
using vl::corpus::is_ident;
using vl::corpus::is_punct;

namespace {

struct Counts {
  size_t files = 0;
  size_t lex_faults = 0;
  size_t items = 0;
  size_t outputs = 0;
  size_t errors = 0;
};

// The places of an item that the variants annotate.
struct ItemShape {
  uint32_t begin = 0;
  uint32_t end = 0;
  // The first token of each field, of all variants for an enum.
  std::vector<uint32_t> fields;
  // The first token (attributes included) and the name of each type
  // parameter.
  std::vector<uint32_t> param_starts;
  std::vector<uint32_t> param_names;
};

// Whether `>` at `j` closes an angle bracket rather than ending `->`.
auto closes_angle(const TokenStream& ts, uint32_t j) -> bool {
  return is_punct(ts[j], '>') &&
         !(j > 0 && is_punct(ts[j - 1], '-') && ts[j - 1].spacing == vl::Spacing::Joint);
}

// The start of each comma separated element in [begin, end) whose commas
// lie outside groups and, with `angles`, outside `<...>`; empty elements
// (a trailing comma) are left out.
auto elements(const TokenStream& ts, uint32_t begin, uint32_t end, bool angles)
    -> std::vector<uint32_t> {
  std::vector<uint32_t> starts;
  int depth = 0;
  bool at_start = true;
  for (uint32_t j = begin; j < end; ++j) {
    if (at_start) {
      starts.push_back(j);
      at_start = false;
    }
    const Token& t = ts[j];
    if (t.kind == TokenKind::Open) {
      j = t.match;
    } else if (angles && is_punct(t, '<')) {
      ++depth;
    } else if (angles && depth > 0 && closes_angle(ts, j)) {
      --depth;
    } else if (depth == 0 && is_punct(t, ',')) {
      at_start = true;
    }
  }
  return starts;
}

// Past the outer attributes `#[...]` from `j`.
auto skip_attrs(const TokenStream& ts, uint32_t j, uint32_t end) -> uint32_t {
  while (j + 1 < end && is_punct(ts[j], '#') && ts[j + 1].kind == TokenKind::Open &&
         ts[j + 1].delim == Delim::Bracket) {
    j = ts[j + 1].match + 1;
  }
  return j;
}

// The first `;` or brace group at or after `j` outside groups and `<...>`,
// or `end`.
auto body_or_semi(const TokenStream& ts, uint32_t j, uint32_t end) -> uint32_t {
  int depth = 0;
  for (; j < end; ++j) {
    const Token& t = ts[j];
    if (t.kind == TokenKind::Open) {
      if (t.delim == Delim::Brace && depth == 0) {
        return j;
      }
      j = t.match;
    } else if (is_punct(t, '<')) {
      ++depth;
    } else if (depth > 0 && closes_angle(ts, j)) {
      --depth;
    } else if (depth == 0 && is_punct(t, ';')) {
      return j;
    }
  }
  return end;
}

// The fields of the group opening at `open`.
void add_fields(const TokenStream& ts, uint32_t open, std::vector<uint32_t>& fields) {
  std::vector<uint32_t> starts = elements(ts, open + 1, ts[open].match, true);
  fields.insert(fields.end(), starts.begin(), starts.end());
}

// The item whose keyword is at `kw`, starting at `begin` and lying before
// `limit`: its end, fields and type parameters.
auto item_shape(const TokenStream& ts, uint32_t begin, uint32_t kw, uint32_t limit) -> ItemShape {
  ItemShape shape;
  shape.begin = begin;
  uint32_t j = kw + 2;
  // Generics: `<` params `>`
  if (j < limit && is_punct(ts[j], '<')) {
    int depth = 1;
    uint32_t close = j + 1;
    for (; close < limit && depth > 0; ++close) {
      if (ts[close].kind == TokenKind::Open) {
        close = ts[close].match;
      } else if (is_punct(ts[close], '<')) {
        ++depth;
      } else if (closes_angle(ts, close)) {
        --depth;
      }
    }
    // `close` is past the final `>`.
    for (uint32_t p : elements(ts, j + 1, close - 1, true)) {
      uint32_t name = skip_attrs(ts, p, close - 1);
      if (name < close - 1 && ts[name].kind == TokenKind::Ident && !is_ident(ts, name, "const")) {
        shape.param_starts.push_back(p);
        shape.param_names.push_back(name);
      }
    }
    j = close;
  }
  bool is_struct = is_ident(ts, kw, "struct");
  // A tuple struct: `(` fields `)` where-clause? `;`
  if (is_struct && j < limit && ts[j].kind == TokenKind::Open && ts[j].delim == Delim::Paren) {
    add_fields(ts, j, shape.fields);
    uint32_t semi = body_or_semi(ts, ts[j].match + 1, limit);
    shape.end = semi < limit ? semi + 1 : limit;
    return shape;
  }
  uint32_t body = body_or_semi(ts, j, limit);
  if (body == limit || ts[body].kind != TokenKind::Open) {
    shape.end = body < limit ? body + 1 : limit;
    return shape;
  }
  shape.end = ts[body].match + 1;
  if (!is_ident(ts, kw, "enum")) {
    add_fields(ts, body, shape.fields);
    return shape;
  }
  // Variants: attrs vis? name fields? (`=` discriminant)?
  for (uint32_t v : elements(ts, body + 1, ts[body].match, false)) {
    uint32_t k = skip_attrs(ts, v, ts[body].match);
    if (is_ident(ts, k, "pub")) {
      ++k;
      if (k < ts[body].match && ts[k].kind == TokenKind::Open && ts[k].delim == Delim::Paren) {
        k = ts[k].match + 1;
      }
    }
    ++k;
    if (k < ts[body].match && ts[k].kind == TokenKind::Open && ts[k].delim != Delim::Bracket) {
      add_fields(ts, k, shape.fields);
    }
  }
  return shape;
}

// The arguments of an added attribute: identifiers or literals.
using Args = std::vector<std::pair<TokenKind, std::string_view>>;

// Tokens added to an item: each takes a fresh span id.
class Writer {
 public:
  Writer(TokenStream& out, uint32_t first_span) : out_(out), next_span_(first_span) {}

  void punct(char c) {
    Token t;
    t.kind = TokenKind::Punct;
    t.ch = static_cast<unsigned char>(c);
    t.span = fresh();
    out_.push_raw(t, {});
  }
  void text(TokenKind kind, std::string_view text) {
    Token t;
    t.kind = kind;
    t.span = fresh();
    out_.push_raw(t, text);
  }
  void open(Delim delim) {
    Token t;
    t.kind = TokenKind::Open;
    t.delim = delim;
    t.span = fresh();
    t.group_span = fresh();
    out_.push_raw(t, {});
  }
  void close(Delim delim) {
    Token t;
    t.kind = TokenKind::Close;
    t.delim = delim;
    t.span = fresh();
    out_.push_raw(t, {});
  }
  // `#[vorlin(` word `)]`, with `(` args `)` after the word when `args`
  // has any.
  void attr(std::string_view word, const Args& args) {
    punct('#');
    open(Delim::Bracket);
    text(TokenKind::Ident, "vorlin");
    open(Delim::Paren);
    text(TokenKind::Ident, word);
    if (!args.empty()) {
      open(Delim::Paren);
      for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) {
          punct(',');
        }
        text(args[i].first, args[i].second);
      }
      close(Delim::Paren);
    }
    close(Delim::Paren);
    close(Delim::Bracket);
  }

 private:
  auto fresh() -> vl::Span { return vl::Span::from_id(next_span_++); }

  TokenStream& out_;
  uint32_t next_span_;
};

// The item's tokens with the attribute `#[vorlin(word(args))]` inserted
// before each token of `at` (sorted).
auto annotated(const TokenStream& ts, const ItemShape& item, uint32_t first_span,
               const std::vector<uint32_t>& at, std::string_view word, const Args& args)
    -> TokenStream {
  TokenStream out;
  Writer w(out, first_span);
  size_t next = 0;
  for (uint32_t i = item.begin; i < item.end; ++i) {
    for (; next < at.size() && at[next] == i; ++next) {
      w.attr(word, args);
    }
    out.push_raw(ts[i], ts.text_of(i));
  }
  out.link_groups();
  return out;
}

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
  const TokenStream& ts = src.tokens;
  const auto first_span = static_cast<uint32_t>(src.spans.size());
  std::vector<bool> in_macro = vl::corpus::macro_input_flags(ts);
  for (uint32_t kw = 0; kw + 1 < ts.size(); ++kw) {
    if (in_macro[kw] || !vl::corpus::is_item_keyword(ts, kw)) {
      continue;
    }
    uint32_t begin = vl::corpus::item_start(ts, kw);
    if (begin == vl::kNoIndex) {
      continue;
    }
    uint32_t limit = vl::corpus::group_end(ts, kw);
    if (vl::corpus::has_dollar(ts, begin, limit)) {
      continue;
    }
    ++run.counts.items;
    ItemShape item = item_shape(ts, begin, kw, limit);
    const vl::SpanLocation& loc = src.location(ts[kw].span);
    std::string where =
        name + ":" + std::to_string(loc.line_start) + ":" + std::to_string(loc.col_start);
    TokenStream input;
    input.append(ts, item.begin, item.end);
    report(run, where, "plain", input);
    if (!item.fields.empty()) {
      report(run, where, "clone_all", annotated(ts, item, first_span, item.fields, "clone", {}));
      report(run, where, "clone_first",
             annotated(ts, item, first_span, {item.fields[0]}, "clone", {}));
    }
    const std::vector<uint32_t> at_item{item.begin};
    if (!item.param_starts.empty()) {
      report(run, where, "borrow_each",
             annotated(ts, item, first_span, item.param_starts, "may_borrow", {}));
      Args names;
      for (uint32_t n : item.param_names) {
        names.emplace_back(TokenKind::Ident, ts.text_of(n));
      }
      report(run, where, "borrow_list",
             annotated(ts, item, first_span, at_item, "may_borrow", names));
    }
    report(run, where, "borrow_bad",
           annotated(ts, item, first_span, at_item, "may_borrow", {{TokenKind::Literal, "1"}}));
    if (!item.param_starts.empty()) {
      report(run, where, "borrow_first",
             annotated(ts, item, first_span, {item.param_starts[0]}, "may_borrow", {}));
    }
  }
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
