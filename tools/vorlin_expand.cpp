// vorlin-expand: runs the VorLin derive over Rust source and prints what it
// generates, without the compiler.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "lex/lexer.h"
#include "lib/entry.h"
#include "parse/error.h"
#include "tokens/token_stream.h"

namespace {

using vl::Delim;
using vl::LexedSource;
using vl::Spacing;
using vl::Span;
using vl::Token;
using vl::TokenKind;
using vl::TokenStream;

// Unscoped, so the values convert to main's int result. When several items are expanded, kInternal
// wins over kCompileError, whichever comes first.
enum Exit : int {
  kOk = 0,
  kCompileError = 1,
  kUsage = 2,
  kUnreadable = 3,
  kLexFault = 4,
  kInternal = 5,
};

constexpr const char* kHelp =
    R"(usage: vorlin-expand [--edition YEAR] [--format] [--item] [FILE | -]

Runs the VorLin derive over Rust source and prints what it generates.

  vorlin-expand FILE      expand every struct, enum and union in FILE (top
                          level and inside inline `mod name { ... }` blocks)
                          that carries #[derive(VorLin)] or a path ending in
                          VorLin (e.g. vorlin_derive::VorLin); one block per
                          item, headed by a comment naming the item and its
                          line:col; compile errors are listed with their
                          line:col ranges
                            vorlin-expand src/lib.rs
  --item [FILE | -]       treat the whole input as one derive input (the
                          item's tokens as the compiler hands them over) and
                          print the derive's output tokens on one line
                            echo 'struct P { x: i32 }' | vorlin-expand --item
  --format                pipe the output through rustfmt when it is on
                          PATH (which also drops empty `<>` and `where`);
                          without it, or when rustfmt fails, the plain text
                          is printed and a note goes to stderr
                            vorlin-expand --format src/lib.rs
  --edition YEAR          lex as Rust edition 2015, 2018, 2021 or 2024 (and
                          format in it); by default the edition of the
                          package whose Cargo.toml is nearest above FILE,
                          else 2021
                            vorlin-expand --edition 2018 src/lib.rs
  --help                  show this text
                            vorlin-expand --help

Debugging:
  --echo [FILE | -]       print the lexed input back as tokens on one line
                            vorlin-expand --echo src/lib.rs
  --inputs FILE           print the derive input of every annotated item
                            vorlin-expand --inputs src/lib.rs
  --tokens [FILE | -]     list the lexed tokens with their line:col ranges
                            echo 'x: &'"'"'a str' | vorlin-expand --tokens
  --identity              with FILE: run an identity derive (output = input)
                          in place of VorLin, to check the printing
                            vorlin-expand --identity src/lib.rs

FILE `-` (or no FILE with --item, --echo, --tokens) reads standard input.
The input handed to the derive is the item with its attributes, except the
#[derive] attributes up to and including the one naming VorLin, as rustc
does. cfg and cfg_attr are not evaluated.

Exit codes:
  0  expanded (or nothing to expand)
  1  at least one item expanded to a compile error
  2  usage error
  3  the file cannot be read
  4  lexical fault in the input (reported as FILE:line:col: message)
  5  internal error in the derive
)";

// Reads a whole file, or standard input for `-`, into `out`. The result tells whether reading
// worked; an empty input counts as success.
auto read_input(const std::string& path, std::string* out) -> bool {
  if (path == "-") {
    std::ostringstream ss;
    ss << std::cin.rdbuf();
    *out = ss.str();
    return !std::cin.bad();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::ostringstream ss;
  // Inserting an empty buffer sets the fail bit on `ss`, not on `in`, so an empty file is still
  // read as an empty text.
  ss << in.rdbuf();
  if (in.bad()) {
    return false;
  }
  *out = ss.str();
  return true;
}

// Takes exactly the four known years. On nullopt main reports a usage error, while
// manifest_edition falls back to 2021.
auto edition_named(std::string_view year) -> std::optional<vl::Edition> {
  if (year == "2015") {
    return vl::Edition::E2015;
  }
  if (year == "2018") {
    return vl::Edition::E2018;
  }
  if (year == "2021") {
    return vl::Edition::E2021;
  }
  if (year == "2024") {
    return vl::Edition::E2024;
  }
  return std::nullopt;
}

// The edition in the Cargo.toml nearest above `path` (2015 when it names
// none); 2021 for standard input, without a manifest, or when the edition
// is inherited from a workspace.
auto manifest_edition(const std::string& path) -> vl::Edition {
  if (path == "-") {
    return vl::Edition::E2021;
  }
  std::error_code ec;
  // Made absolute first, so that the climb from a relative path such as `src/lib.rs` goes on above
  // the working directory. If this fails, `ec` keeps the loop from starting and the result is
  // 2021.
  std::filesystem::path dir = std::filesystem::absolute(path, ec).parent_path();
  for (; !ec && !dir.empty(); dir = dir.parent_path()) {
    std::ifstream manifest(dir / "Cargo.toml");
    if (manifest) {
      std::string line;
      while (std::getline(manifest, line)) {
        size_t k = line.find_first_not_of(" \t");
        if (k == std::string::npos || line.compare(k, 7, "edition") != 0) {
          continue;
        }
        std::string_view rest = std::string_view(line).substr(k + 7);
        size_t q = rest.find('"');
        // The quote must be the first character that is not a blank or `=`. For `edition = "2018"`
        // the rest is ` = "2018"` and both searches give 3. For `edition.workspace = true` the
        // first gives 0 and the second finds nothing.
        if (rest.find_first_not_of(" \t=") != q || q == std::string_view::npos) {
          return vl::Edition::E2021;  // e.g. `edition.workspace = true`
        }
        // Takes the four characters after the quote, so `"2018"` yields 2018. An unknown year
        // falls through to 2021.
        if (auto e = edition_named(rest.substr(q + 1, 4))) {
          return *e;
        }
        return vl::Edition::E2021;
      }
      // The nearest manifest settles the matter even when it names no edition; Cargo's own default
      // is then 2015. Directories further up are not consulted.
      return vl::Edition::E2015;
    }
    // The parent of the root is the root itself, so without this break the loop would not end.
    if (dir == dir.root_path()) {
      break;
    }
  }
  return vl::Edition::E2021;
}

// Does no bounds check, so the caller must know that the record exists. The cast keeps a negative
// char from being sign-extended before the comparison.
auto is_punct(const Token& t, char c) -> bool {
  return t.kind == TokenKind::Punct && t.ch == static_cast<unsigned char>(c);
}

// The bound is tested before the record is touched, so callers may pass an index at or past `end`,
// as they do when looking ahead.
auto is_ident(const TokenStream& ts, uint32_t i, uint32_t end, std::string_view text) -> bool {
  return i < end && ts[i].kind == TokenKind::Ident && ts.text_of(i) == text;
}

auto is_open(const TokenStream& ts, uint32_t i, uint32_t end, Delim d) -> bool {
  return i < end && ts[i].kind == TokenKind::Open && ts[i].delim == d;
}

// Line:col ranges of spans; the call site maps to the invoking derive path.
struct Locations {
  // Not owned; the lexed source must outlive this object.
  const LexedSource* src;
  // Empty in --item mode, where no derive attribute exists; such spans then print as `call site`.
  std::optional<vl::SpanLocation> call_site;

  auto start_of(Span s) const -> std::string {
    const vl::SpanLocation* loc = nullptr;
    // Id 0 and ids beyond the table have no place in the source and fall back to the call site.
    if (s.id() != 0 && s.id() < src->spans.size()) {
      loc = &src->spans[s.id()];
    } else if (call_site) {
      loc = &*call_site;
    }
    return loc ? std::to_string(loc->line_start) + ":" + std::to_string(loc->col_start)
               : "call site";
  }
  // Picks the location as start_of does, but prints where it ends, so that the two together give a
  // range.
  auto end_of(Span s) const -> std::string {
    const vl::SpanLocation* loc = nullptr;
    if (s.id() != 0 && s.id() < src->spans.size()) {
      loc = &src->spans[s.id()];
    } else if (call_site) {
      loc = &*call_site;
    }
    return loc ? std::to_string(loc->line_end) + ":" + std::to_string(loc->col_end) : "call site";
  }
};

// Whether the brace group opening at `open` reads better over several
// lines: it holds statements, match arms or braces, or is long.
auto wants_lines(const TokenStream& ts, uint32_t open) -> bool {
  constexpr uint32_t kLongGroup = 24;
  uint32_t close = ts[open].match;
  // The difference counts the records inside plus one. With the group opening at 10 and closing at
  // 35 it is 25, so 24 records inside are enough.
  if (close - open > kLongGroup) {
    return true;
  }
  // Since k stays below `close`, looking at k + 1 for the `>` of a match arm reaches the closing
  // record at most.
  for (uint32_t k = open + 1; k < close; ++k) {
    const Token& t = ts[k];
    if (t.kind == TokenKind::Open) {
      if (t.delim == Delim::Brace) {
        return true;
      }
      // Jumps over groups that are not braces, so the `;` in `[u8; 4]` does not count as a
      // statement.
      k = t.match;
    } else if (is_punct(t, ';') ||
               (is_punct(t, '=') && t.spacing == Spacing::Joint && is_punct(ts[k + 1], '>'))) {
      return true;
    }
  }
  return false;
}

// Rust text over several lines. A brace group at block level (at the top, or
// directly inside another such group) that wants lines puts its contents on
// their own lines, broken after `;` and after a `,` outside angle brackets.
// Everything else stays on one line.
auto pretty_text(const TokenStream& ts) -> std::string {
  struct Level {
    // Whether the contents of this group are broken over lines.
    bool lines;
    // Depth of `<` seen directly in this group. Keeping it per group stops a `<` inside
    // parentheses from affecting commas outside them.
    int angle;
  };
  std::string out;
  std::vector<Level> levels{{true, 0}};  // per open group; the bottom is the top level
  int indent = 0;
  // Suppresses the space before the next token; set at the start of a line and after joined
  // punctuation.
  bool attach = true;
  bool line_start = true;
  auto newline = [&]() {
    out += '\n';
    line_start = true;
    attach = true;
  };
  // Tells whether the next token should stay on the line of a closing brace, as in `},`, `};`,
  // `}?` or `})`.
  auto next_is_tail = [&](uint32_t i) {
    if (i + 1 >= ts.size()) {
      return false;
    }
    const Token& n = ts[i + 1];
    return (n.kind == TokenKind::Punct &&
            (n.ch == ',' || n.ch == ';' || n.ch == '.' || n.ch == '?')) ||
           (n.kind == TokenKind::Close && n.delim != Delim::Brace);
  };
  for (uint32_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts[i];
    // These groups print nothing and push no level. Both of their records must be skipped, or the
    // stack of levels would get out of step; the delimiter strings below have no character for
    // them either.
    if ((t.kind == TokenKind::Open || t.kind == TokenKind::Close) && t.delim == Delim::None) {
      continue;
    }
    // Worked out before the level is popped, as it asks how the group being closed was laid out.
    bool block_close = t.kind == TokenKind::Close && levels.size() > 1 && levels.back().lines;
    if (block_close) {
      --indent;
      // After a final `;` the line is already broken, and a second break would leave a blank line
      // before the brace.
      if (!line_start) {
        newline();
      }
    }
    if (line_start) {
      out.append(static_cast<size_t>(indent) * 4, ' ');
    } else if (!attach) {
      out += ' ';
    }
    line_start = false;
    attach = false;
    // This reference goes stale once `levels` grows or shrinks, so it must not be used after the
    // push or pop below.
    Level& level = levels.back();
    switch (t.kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        out += ts.text_of(t);
        break;
      case TokenKind::StrValue:
        out += '"';
        out += vl::escape_string(ts.text_of(t));
        out += '"';
        break;
      case TokenKind::Punct: {
        out += static_cast<char>(t.ch);
        // Joined punctuation glues to what follows, so the two colons of `::` print without a
        // space between them.
        attach = t.spacing == Spacing::Joint;
        // The `>` of `->` or `=>` does not close an angle bracket. Counting it in `Map<fn(A) -> B,
        // C>` would make the comma look as if it stood outside the brackets.
        bool arrow = i > 0 && (is_punct(ts[i - 1], '-') || is_punct(ts[i - 1], '=')) &&
                     ts[i - 1].spacing == Spacing::Joint;
        if (t.ch == '<') {
          ++level.angle;
        } else if (t.ch == '>' && !arrow && level.angle > 0) {
          --level.angle;
        }
        bool top = levels.size() == 1;
        // At the top level a comma does not break the line, but a `;` does. In a block, `a: Map<K,
        // V>, b: T` breaks after the second comma, where the angle depth is back to 0.
        if (level.lines && (t.ch == ';' || (t.ch == ',' && !top && level.angle == 0))) {
          newline();
        }
        break;
      }
      case TokenKind::Open: {
        out += "([{"[static_cast<int>(t.delim)];
        // A brace group inside one kept on a single line stays on that line too, whatever it
        // holds.
        bool lines = t.delim == Delim::Brace && level.lines && wants_lines(ts, i);
        levels.push_back(Level{lines, 0});
        if (lines) {
          ++indent;
          newline();
        }
        break;
      }
      case TokenKind::Close:
        out += ")]}"[static_cast<int>(t.delim)];
        // The bottom level stays, so levels.back() remains valid even after an unmatched closing
        // delimiter.
        if (levels.size() > 1) {
          levels.pop_back();
        }
        // The level has been popped, so this asks about the group around the brace just closed.
        if (block_close && levels.back().lines && !next_is_tail(i)) {
          newline();
        }
        break;
    }
  }
  // Ends an unfinished line. An empty stream never leaves the start of a line and gives an empty
  // text.
  if (!line_start) {
    out += '\n';
  }
  return out;
}

// One `::core::compile_error! { "..." }` (or `compile_error!`) found in output.
struct FoundError {
  std::string message;
  Span start;
  Span end;
};

// Scans the flat records, so calls nested inside other groups are found as well. The span of an
// error runs from the start of its path to its message.
auto find_errors(const TokenStream& ts) -> std::vector<FoundError> {
  std::vector<FoundError> found;
  // Written as a sum because the size is unsigned: subtracting 2 from the size of a very short
  // stream would wrap around.
  for (uint32_t i = 0; i + 2 < ts.size(); ++i) {
    if (!(is_ident(ts, i, ts.size(), "compile_error") && is_punct(ts[i + 1], '!') &&
          ts[i + 2].kind == TokenKind::Open)) {
      continue;
    }
    // Steps back over the path so that the error starts at its first token. In
    // `::core::compile_error` the name is record 5; the `::` before it moves the start to 3, and
    // `::core` moves it to 0.
    uint32_t first = i;
    if (i >= 2 && is_punct(ts[i - 1], ':') && is_punct(ts[i - 2], ':')) {
      first = i - 2;
      if (i >= 5 && is_ident(ts, i - 3, ts.size(), "core") && is_punct(ts[i - 4], ':') &&
          is_punct(ts[i - 5], ':')) {
        first = i - 5;
      }
    }
    FoundError e;
    e.start = ts[first].span;
    // Stands when the group is empty or starts with something other than a literal; otherwise the
    // literal's span replaces it.
    e.end = ts[i + 2].group_span;
    uint32_t inner = i + 3;
    if (inner < ts.size() && ts[inner].kind == TokenKind::StrValue) {
      e.message = std::string(ts.text_of(inner));
      e.end = ts[inner].span;
    } else if (inner < ts.size() && ts[inner].kind == TokenKind::Literal) {
      // The text of a Literal is kept as written, quotes included, unlike the plain value of a
      // StrValue above.
      e.message = std::string(ts.text_of(inner));
      e.end = ts[inner].span;
    }
    found.push_back(std::move(e));
  }
  return found;
}

// An annotated item: the derive input and where it came from.
struct DeriveItem {
  std::string keyword;
  std::string name;
  // Falls back to the span of the keyword when no name follows it.
  Span name_span;
  Span derive_path_span;  // the VorLin path in the derive attribute
  TokenStream input;
};

// The attribute [a, b) is `#[derive(...)]`; returns the span of a path in
// it ending in `VorLin`, if any.
auto vorlin_in_derive(const TokenStream& ts, uint32_t a, uint32_t b) -> std::optional<Span> {
  uint32_t i = a + 2;  // past `#` and `[`
  if (!is_ident(ts, i, b, "derive") || !is_open(ts, i + 1, b, Delim::Paren)) {
    return std::nullopt;
  }
  uint32_t close = ts[i + 1].match;
  // The `)` must be directly before the closing `]`. In `#[derive(VorLin)]` the `)` is record 5
  // and the exclusive end is 7, so the sum matches.
  if (close + 2 != b) {
    return std::nullopt;
  }
  uint32_t last_ident = vl::kNoIndex;
  // Runs up to and including the closing parenthesis, so the last path is tested even without a
  // trailing comma.
  for (uint32_t k = i + 2; k <= close; ++k) {
    if (k == close || is_punct(ts[k], ',')) {
      // The last identifier before the comma decides: `vorlin_derive::VorLin` matches,
      // `VorLin::Other` does not.
      if (last_ident != vl::kNoIndex && ts.text_of(last_ident) == "VorLin") {
        return ts[last_ident].span;
      }
      last_ident = vl::kNoIndex;
    } else if (ts[k].kind == TokenKind::Ident) {
      last_ident = k;
    } else if (ts[k].kind == TokenKind::Open) {
      k = ts[k].match;
      last_ident = vl::kNoIndex;
    }
  }
  return std::nullopt;
}

// The end (exclusive) of a struct, enum or union item whose keyword is at
// `i`: the first `;` or brace group outside angle brackets.
auto adt_end(const TokenStream& ts, uint32_t i, uint32_t end) -> uint32_t {
  int angle = 0;
  for (uint32_t k = i + 1; k < end; ++k) {
    const Token& t = ts[k];
    if (t.kind == TokenKind::Open) {
      // Braces within angle brackets are a default or argument of a const parameter, as in `struct
      // A<const N: usize = { 1 }> {}`, and do not end the item.
      if (t.delim == Delim::Brace && angle == 0) {
        return t.match + 1;
      }
      // Skipping the group hides the `;` of an array type such as `[u8; 4]`, so a tuple struct
      // ends at its own `;`.
      k = t.match;
    } else if (is_punct(t, '<')) {
      ++angle;
    } else if (is_punct(t, '>')) {
      // An arrow in a bound such as `F: Fn(A) -> B` must not lower the depth, or the item could
      // end too early.
      bool arrow = k > 0 && (is_punct(ts[k - 1], '-') || is_punct(ts[k - 1], '=')) &&
                   ts[k - 1].spacing == Spacing::Joint;
      if (!arrow && angle > 0) {
        --angle;
      }
    } else if (is_punct(t, ';') && angle == 0) {
      return k + 1;
    }
  }
  return end;
}

// The end (exclusive) of any other item starting at `i`.
auto other_item_end(const TokenStream& ts, uint32_t i, uint32_t end) -> uint32_t {
  // Angle brackets are not tracked here. For `use a::{b};` the end falls after the brace group,
  // and the next round of find_items takes the lone `;` as an item of its own.
  for (uint32_t k = i; k < end; ++k) {
    const Token& t = ts[k];
    if (t.kind == TokenKind::Open) {
      if (t.delim == Delim::Brace) {
        return t.match + 1;
      }
      k = t.match;
    } else if (is_punct(t, ';')) {
      return k + 1;
    }
  }
  return end;
}

// Collects the annotated items in source order, going into inline modules with a stack of ranges
// instead of recursion. Group links must be in place, since whole groups are skipped through
// `match`. The returned items own copies of their tokens.
auto find_items(const TokenStream& ts) -> std::vector<DeriveItem> {
  std::vector<DeriveItem> items;
  struct Range {
    uint32_t i;
    uint32_t end;
  };
  std::vector<Range> stack{{0, ts.size()}};
  while (!stack.empty()) {
    Range& r = stack.back();
    if (r.i >= r.end) {
      stack.pop_back();
      continue;
    }
    uint32_t end = r.end;
    uint32_t i = r.i;
    // Lower bound for progress, used at the end of the loop to make sure that the range advances.
    uint32_t start = i;
    struct Attr {
      uint32_t begin;
      uint32_t end;
    };
    std::vector<Attr> attrs;
    while (i < end && is_punct(ts[i], '#')) {
      if (is_open(ts, i + 1, end, Delim::Bracket)) {
        attrs.push_back(Attr{i, ts[i + 1].match + 1});
        i = ts[i + 1].match + 1;
      } else if (i + 1 < end && is_punct(ts[i + 1], '!') &&
                 is_open(ts, i + 2, end, Delim::Bracket)) {
        // An inner attribute `#![...]` belongs to the enclosing file or module, so it and what was
        // collected before it are not attached to the next item.
        i = ts[i + 2].match + 1;
        start = i;
        attrs.clear();
      } else {
        break;
      }
    }
    // From here j looks past the visibility for the keyword, while i stays before it, so that
    // `pub(crate)` remains in the derive input.
    uint32_t j = i;
    if (is_ident(ts, j, end, "pub")) {
      ++j;
      if (is_open(ts, j, end, Delim::Paren)) {
        j = ts[j].match + 1;
      }
    }
    bool adt = is_ident(ts, j, end, "struct") || is_ident(ts, j, end, "enum") ||
               (is_ident(ts, j, end, "union") && j + 1 < end && ts[j + 1].kind == TokenKind::Ident);
    if (adt) {
      uint32_t item_end = adt_end(ts, j, end);
      // Advanced before the search for the derive, so both ways of leaving this branch move on to
      // the next item.
      r.i = item_end;
      // The first derive naming VorLin; that attribute and every derive
      // attribute before it are not part of the input.
      std::optional<size_t> invoking;
      Span path_span;
      for (size_t a = 0; a < attrs.size() && !invoking; ++a) {
        if (auto s = vorlin_in_derive(ts, attrs[a].begin, attrs[a].end)) {
          invoking = a;
          path_span = *s;
        }
      }
      if (!invoking) {
        continue;
      }
      DeriveItem item;
      item.keyword = std::string(ts.text_of(j));
      if (j + 1 < end && ts[j + 1].kind == TokenKind::Ident) {
        item.name = std::string(ts.text_of(j + 1));
        item.name_span = ts[j + 1].span;
      } else {
        item.name_span = ts[j].span;
      }
      item.derive_path_span = path_span;
      for (size_t a = 0; a < attrs.size(); ++a) {
        bool is_derive = is_ident(ts, attrs[a].begin + 2, attrs[a].end, "derive");
        // For derive(Clone), repr(C), derive(VorLin) and derive(Debug) in that order, `invoking`
        // is 2: the first and third are dropped, repr(C) and derive(Debug) stay.
        if (a <= *invoking && is_derive) {
          continue;
        }
        item.input.append(ts, attrs[a].begin, attrs[a].end);
      }
      item.input.append(ts, i, item_end);
      items.push_back(std::move(item));
      continue;
    }
    if (is_ident(ts, j, end, "mod") && j + 1 < end && ts[j + 1].kind == TokenKind::Ident &&
        is_open(ts, j + 2, end, Delim::Brace)) {
      uint32_t open = j + 2;
      // The outer range must be moved past the module before the push, because growing the vector
      // can invalidate `r`. Once the inner range is used up, the scan resumes after the module.
      r.i = ts[open].match + 1;
      stack.push_back(Range{open + 1, ts[open].match});
      continue;
    }
    uint32_t next = other_item_end(ts, j, end);
    // After an inner attribute at the very end of a range, `next` equals `start`. Adding 1 takes
    // the index past the end, and the range is popped.
    r.i = next > start ? next : start + 1;
  }
  return items;
}

// Keeps a message on one line. In the file listing errors are written as `//` comments, and a raw
// line break would put the rest of the message outside the comment.
auto escape_line(std::string_view s) -> std::string {
  std::string out;
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// One line per token: kind, text, spacing and line:col ranges.
auto token_listing(const LexedSource& src) -> std::string {
  const TokenStream& ts = src.tokens;
  std::string out;
  auto loc = [&](Span s) { return vl::format_location(src.location(s)); };
  for (uint32_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts[i];
    switch (t.kind) {
      case TokenKind::Ident:
        out += "Ident " + std::string(ts.text_of(t)) + " " + loc(t.span);
        break;
      case TokenKind::Literal:
      case TokenKind::StrValue:
        out += "Literal " + escape_line(ts.text_of(t)) + " " + loc(t.span);
        break;
      case TokenKind::Punct:
        out += "Punct ";
        out += static_cast<char>(t.ch);
        out += t.spacing == Spacing::Joint ? " Joint " : " Alone ";
        out += loc(t.span);
        break;
      case TokenKind::Open:
        out += "Open ";
        out += "([{"[static_cast<int>(t.delim)];
        // Prints three ranges: the opening delimiter, its closing partner and the whole group.
        // This is why the Close line below carries none.
        out += " " + loc(t.span) + " " + loc(ts[t.match].span) + " " + loc(t.group_span);
        break;
      case TokenKind::Close:
        out += "Close ";
        out += ")]}"[static_cast<int>(t.delim)];
        break;
    }
    out += '\n';
  }
  return out;
}

// Turns exceptions from the derive into a false result with the reason in `internal`, so that one
// failing item does not stop the others. With `identity` the input is copied and the derive is not
// called.
auto run_derive(const TokenStream& input, TokenStream* output, std::string* internal,
                bool identity = false) -> bool {
  try {
    *output = identity ? input : vl::vl_derive(input);
    return true;
  } catch (const vl::InternalError& e) {
    *internal = std::string(e.what) + " (" + e.file + ":" + std::to_string(e.line) + ")";
  } catch (const std::exception& e) {
    *internal = e.what();
  } catch (...) {
    *internal = "unknown exception";
  }
  return false;
}

auto edition_year(vl::Edition e) -> const char* {
  switch (e) {
    case vl::Edition::E2015:
      return "2015";
    case vl::Edition::E2018:
      return "2018";
    case vl::Edition::E2021:
      return "2021";
    case vl::Edition::E2024:
      return "2024";
  }
  // Reached just for a value outside the enumerators; the result must still be a year that rustfmt
  // accepts.
  return "2021";
}

auto find_on_path(const std::string& name) -> std::optional<std::filesystem::path> {
  const char* path = std::getenv("PATH");
  // Without PATH the text is empty, which the loop reads as one empty entry, so the current
  // directory is tried once.
  std::string_view rest = path ? path : "";
  while (true) {
    size_t colon = rest.find(':');
    // On the last entry `colon` is npos and substr takes all that is left.
    std::string_view dir = rest.substr(0, colon);
    std::filesystem::path candidate =
        std::filesystem::path(dir.empty() ? "." : std::string(dir)) / name;
    // For a directory X_OK means that it may be searched, so a directory with this name would pass
    // without the second test.
    if (access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) {
      return candidate;
    }
    if (colon == std::string_view::npos) {
      return std::nullopt;
    }
    rest = rest.substr(colon + 1);
  }
}

// Wraps a string in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again, so a'b becomes 'a'\''b'.
auto shell_quoted(const std::string& s) -> std::string {
  std::string out = "'";
  for (char c : s) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

// A file that cannot be opened gives an empty string, which rustfmt() takes to mean that there is
// no message to add.
auto slurp(const std::filesystem::path& path) -> std::string {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `text` through rustfmt, or nullopt with the reason in `note`.
auto rustfmt(const std::string& text, vl::Edition edition, std::string* note)
    -> std::optional<std::string> {
  std::optional<std::filesystem::path> exe = find_on_path("rustfmt");
  if (!exe) {
    *note = "rustfmt not found on PATH";
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec) {
    *note = "no temporary directory: " + ec.message();
    return std::nullopt;
  }
  std::string stem = "vorlin-expand-" + std::to_string(getpid());
  std::filesystem::path in = dir / (stem + ".rs"), out = dir / (stem + ".out"),
                        err = dir / (stem + ".err");
  {
    // The enclosing block closes this stream, and so flushes it, before the command reads the
    // file.
    std::ofstream f(in, std::ios::binary);
    f << text;
    if (!f) {
      *note = "cannot write " + in.string();
      return std::nullopt;
    }
  }
  // std::system returns just a status, so the formatted text and the messages go to files that are
  // read afterwards.
  std::string command = shell_quoted(exe->string()) + " --edition " + edition_year(edition) +
                        " --emit stdout < " + shell_quoted(in.string()) + " > " +
                        shell_quoted(out.string()) + " 2> " + shell_quoted(err.string());
  int rc = std::system(command.c_str());
  std::optional<std::string> result;
  if (rc == 0) {
    result = slurp(out);
  } else {
    std::string message = slurp(err);
    // Only the first line of the messages is used. Without a line break `nl` is npos and the whole
    // text is taken.
    size_t nl = message.find('\n');
    *note = "rustfmt failed" + (message.empty() ? std::string() : ": " + message.substr(0, nl));
  }
  // The overload with `ec` does not throw, so a file that cannot be removed does not lose the
  // result.
  std::filesystem::remove(in, ec);
  std::filesystem::remove(out, ec);
  std::filesystem::remove(err, ec);
  return result;
}

// Writes the text, formatted if asked. Formatting is a convenience: when it fails, the reason goes
// to stderr, the plain text is printed and the exit code stays the same.
void emit(const std::string& text, bool format, vl::Edition edition) {
  if (format && !text.empty()) {
    std::string note;
    if (std::optional<std::string> formatted = rustfmt(text, edition, &note)) {
      std::cout << *formatted;
      return;
    }
    std::cerr << "vorlin-expand: " << note << "; printing the plain text\n";
  }
  std::cout << text;
}

// The errors are written as comments so that the listing can still go through rustfmt as Rust
// source.
void print_errors(std::ostream& out, const std::vector<FoundError>& errors, const Locations& locs) {
  for (const FoundError& e : errors) {
    out << "// error at " << locs.start_of(e.start) << ".." << locs.end_of(e.end) << ": "
        << escape_line(e.message) << "\n";
  }
}

}  // namespace

// Parses the options, reads and lexes the input, then branches on the mode. The echo, tokens and
// item modes return early; what remains handles the items of a file one by one.
auto main(int argc, char** argv) -> int {
  std::string mode = "file";
  std::optional<std::string> path;
  bool identity = false;
  bool format = false;
  std::optional<vl::Edition> edition;
  for (int a = 1; a < argc; ++a) {
    std::string arg = argv[a];
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return kOk;
    }
    if (arg == "--identity") {
      identity = true;
      continue;
    }
    if (arg == "--format") {
      format = true;
      continue;
    }
    if (arg == "--edition") {
      // A missing year is passed as an empty string, which edition_named refuses, so it ends in
      // the same usage error as an unknown year.
      edition = edition_named(a + 1 < argc ? argv[++a] : "");
      if (!edition) {
        std::cerr << "vorlin-expand: --edition takes 2015, 2018, 2021 or 2024 (see --help)\n";
        return kUsage;
      }
      continue;
    }
    if (arg == "--item" || arg == "--echo" || arg == "--tokens" || arg == "--inputs") {
      if (mode != "file") {
        std::cerr << "vorlin-expand: only one of --item, --echo, --tokens, --inputs may be given\n";
        return kUsage;
      }
      // Drops the two dashes, so `--item` gives the mode `item`.
      mode = arg.substr(2);
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::cerr << "vorlin-expand: unknown option " << arg << " (see --help)\n";
      return kUsage;
    } else if (path) {
      std::cerr << "vorlin-expand: more than one input file (see --help)\n";
      return kUsage;
    } else {
      path = arg;
    }
  }
  // Checked after the loop so that the order of the options does not matter.
  if (identity && mode != "file") {
    std::cerr << "vorlin-expand: --identity works only with FILE (see --help)\n";
    return kUsage;
  }
  if (!path) {
    if (mode == "file" || mode == "inputs") {
      std::cerr << "vorlin-expand: no input file (see --help)\n";
      return kUsage;
    }
    path = "-";
  }
  std::string text;
  if (!read_input(*path, &text)) {
    std::cerr << "vorlin-expand: cannot read " << *path << ": " << std::strerror(errno) << "\n";
    return kUnreadable;
  }
  // An explicit --edition wins, and the manifests are then not searched. The same edition is later
  // passed to rustfmt.
  const vl::Edition lex_edition = edition ? *edition : manifest_edition(*path);
  vl::LexResult lexed = vl::lex(text, lex_edition);
  if (!lexed.ok()) {
    std::cerr << (*path == "-" ? "<stdin>" : *path) << ":" << lexed.error->line << ":"
              << lexed.error->column << ": " << lexed.error->message << "\n";
    return kLexFault;
  }
  // Refers into `lexed`, which must stay alive as long as spans are looked up.
  const LexedSource& src = *lexed.source;

  if (mode == "echo") {
    std::cout << vl::to_text(src.tokens) << "\n";
    return kOk;
  }
  if (mode == "tokens") {
    std::cout << token_listing(src);
    return kOk;
  }
  if (mode == "item") {
    TokenStream output;
    std::string internal;
    if (!run_derive(src.tokens, &output, &internal)) {
      std::cerr << "vorlin-expand: internal error: " << internal << "\n";
      return kInternal;
    }
    if (!output.empty()) {
      emit(vl::to_text(output) + "\n", format, lex_edition);
    }
    std::vector<FoundError> errors = find_errors(output);
    if (!errors.empty()) {
      // The whole input is the item, so there is no derive path to stand for the call site.
      Locations locs{&src, std::nullopt};
      for (const FoundError& e : errors) {
        // Errors go to stderr here, which leaves just the output tokens on stdout.
        std::cerr << "error at " << locs.start_of(e.start) << ".." << locs.end_of(e.end) << ": "
                  << escape_line(e.message) << "\n";
      }
      return kCompileError;
    }
    return kOk;
  }

  int status = kOk;
  bool first = true;
  std::ostringstream out;
  for (const DeriveItem& item : find_items(src.tokens)) {
    const vl::SpanLocation& at = src.location(item.name_span);
    if (!first) {
      out << "\n";
    }
    first = false;
    out << "// " << item.keyword << " " << item.name << " at " << at.line_start << ":"
        << at.col_start << "\n";
    if (mode == "inputs") {
      out << vl::to_text(item.input) << "\n";
      continue;
    }
    TokenStream output;
    std::string internal;
    if (!run_derive(item.input, &output, &internal, identity)) {
      // The failure is noted in the listing and the loop goes on, so the remaining items are still
      // expanded.
      out << "// internal error: " << internal << "\n";
      status = kInternal;
      continue;
    }
    // Errors located at the call site are shown at the VorLin path of this item's derive
    // attribute.
    Locations locs{&src, src.location(item.derive_path_span)};
    std::vector<FoundError> errors = find_errors(output);
    print_errors(out, errors, locs);
    // The test for kOk keeps an earlier internal error from being replaced by the milder status.
    if (!errors.empty() && status == kOk) {
      status = kCompileError;
    }
    out << pretty_text(output);
  }
  // The blocks are gathered first so that rustfmt runs once over the whole listing. With --inputs
  // the text is printed as it is, even if --format was given.
  emit(out.str(), format && mode != "inputs", lex_edition);
  return status;
}
