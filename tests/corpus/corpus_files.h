// The Rust sources the corpus checks run over, the struct, enum and union
// items found in their tokens, and a hash of a derive's output.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tokens/token_stream.h"

namespace vl::corpus {

// Every regular `.rs` file below the directory `root`, in sorted order, or
// `root` itself when it is a file; nothing when it is neither.
inline auto rust_files(const std::filesystem::path& root) -> std::vector<std::filesystem::path> {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  if (fs::is_regular_file(root)) {
    files.push_back(root);
  } else if (fs::is_directory(root)) {
    for (const auto& entry :
         fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied)) {
      if (entry.is_regular_file() && entry.path().extension() == ".rs") {
        files.push_back(entry.path());
      }
    }
    std::sort(files.begin(), files.end());
  }
  return files;
}

// The whole content of a file; empty when it cannot be read.
inline auto read_file(const std::filesystem::path& path) -> std::string {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The command line `[DIR] [-v] [--digest]` of a check over one tree: the
// sources below DIR (by default the system's crate registry), with -v for a
// line per case checked and --digest for a hash of the derive's output per
// item (where the check supports it).
struct Options {
  std::filesystem::path root = "/usr/share/cargo/registry";
  bool verbose = false;
  bool digest = false;
  std::vector<std::filesystem::path> files;
};

// The options and the tree's sources; nullopt, with a message, when the
// tree holds none.
inline auto parse_options(int argc, char** argv) -> std::optional<Options> {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-v") {
      options.verbose = true;
    } else if (arg == "--digest") {
      options.digest = true;
    } else {
      options.root = arg;
    }
  }
  options.files = rust_files(options.root);
  if (options.files.empty()) {
    std::printf("no Rust sources under %s\n", options.root.c_str());
    return std::nullopt;
  }
  return options;
}

inline auto is_punct(const Token& t, char c) -> bool {
  return t.kind == TokenKind::Punct && t.ch == static_cast<unsigned char>(c);
}

inline auto is_ident(const TokenStream& ts, uint32_t i, std::string_view text) -> bool {
  return i < ts.size() && ts[i].kind == TokenKind::Ident && ts.text_of(i) == text;
}

// Whether token `kw` is `struct`, `enum` or `union` followed by a name.
inline auto is_item_keyword(const TokenStream& ts, uint32_t kw) -> bool {
  bool keyword =
      is_ident(ts, kw, "struct") || is_ident(ts, kw, "enum") || is_ident(ts, kw, "union");
  return keyword && kw + 1 < ts.size() && ts[kw + 1].kind == TokenKind::Ident;
}

// Where the item whose keyword is at `kw` starts: before its visibility
// and outer attributes. kNoIndex when the keyword is not at an item position.
inline auto item_start(const TokenStream& ts, uint32_t kw) -> uint32_t {
  uint32_t start = kw;
  // `pub` or `pub(...)`
  if (start > 0 && ts[start - 1].kind == TokenKind::Close && ts[start - 1].delim == Delim::Paren) {
    uint32_t open = ts[start - 1].match;
    if (open > 0 && is_ident(ts, open - 1, "pub")) {
      start = open - 1;
    }
  } else if (start > 0 && is_ident(ts, start - 1, "pub")) {
    start = start - 1;
  }
  // `#[...]`, repeated
  while (start > 1 && ts[start - 1].kind == TokenKind::Close &&
         ts[start - 1].delim == Delim::Bracket) {
    uint32_t open = ts[start - 1].match;
    if (open == 0 || !is_punct(ts[open - 1], '#')) {
      break;
    }
    start = open - 1;
  }
  if (start == 0) {
    return start;
  }
  const Token& prev = ts[start - 1];
  bool after_item =
      is_punct(prev, ';') || ((prev.kind == TokenKind::Open || prev.kind == TokenKind::Close) &&
                              prev.delim == Delim::Brace);
  return after_item ? start : kNoIndex;
}

// For each token, whether it lies inside the arguments of a macro
// invocation (`m!(..)`, `m![..]`, `m! {..}`, `macro_rules! m {..}`): those
// tokens are the macro's input, not items.
inline auto macro_input_flags(const TokenStream& ts) -> std::vector<bool> {
  std::vector<bool> flags(ts.size(), false);
  std::vector<bool> stack;
  bool inside = false;
  for (uint32_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts[i];
    if (t.kind == TokenKind::Close) {
      inside = stack.back();
      stack.pop_back();
    }
    flags[i] = inside;
    if (t.kind == TokenKind::Open) {
      stack.push_back(inside);
      bool bang = i >= 2 && is_punct(ts[i - 1], '!') && ts[i - 2].kind == TokenKind::Ident;
      bool rules = i >= 3 && ts[i - 1].kind == TokenKind::Ident && is_punct(ts[i - 2], '!') &&
                   is_ident(ts, i - 3, "macro_rules");
      inside = inside || bang || rules;
    }
  }
  return flags;
}

// The end of the enclosing group of token `i` (or of the stream).
inline auto group_end(const TokenStream& ts, uint32_t i) -> uint32_t {
  for (uint32_t j = i; j < ts.size(); ++j) {
    if (ts[j].kind == TokenKind::Open) {
      j = ts[j].match;
      continue;
    }
    if (ts[j].kind == TokenKind::Close) {
      return j;
    }
  }
  return ts.size();
}

// The item's tokens as a macro template would write them: a `$` inside.
inline auto has_dollar(const TokenStream& ts, uint32_t begin, uint32_t end) -> bool {
  for (uint32_t j = begin; j < end; ++j) {
    if (is_punct(ts[j], '$')) {
      return true;
    }
    // The item ends at its first top-level `;` or brace group.
    if (ts[j].kind == TokenKind::Open && ts[j].delim == Delim::Brace) {
      for (uint32_t k = j; k < ts[j].match; ++k) {
        if (is_punct(ts[k], '$')) {
          return true;
        }
      }
      return false;
    }
    if (ts[j].kind == TokenKind::Open) {
      j = ts[j].match;
    } else if (is_punct(ts[j], ';')) {
      return false;
    }
  }
  return false;
}

// The index of the body's `{` for the fn item whose keyword is at `kw`:
// the first brace group outside `<...>` before a `;` or the end of the
// enclosing group. kNoIndex for a declaration without a body.
inline auto fn_body_open(const TokenStream& ts, uint32_t kw) -> uint32_t {
  int angle = 0;
  for (uint32_t j = kw + 1; j < ts.size(); ++j) {
    const Token& t = ts[j];
    if (t.kind == TokenKind::Close || is_punct(t, ';')) {
      return kNoIndex;
    }
    if (is_punct(t, '-') && t.spacing == Spacing::Joint && j + 1 < ts.size() &&
        is_punct(ts[j + 1], '>')) {
      ++j;
    } else if (is_punct(t, '<')) {
      ++angle;
    } else if (is_punct(t, '>') && angle > 0) {
      --angle;
    } else if (t.kind == TokenKind::Open) {
      if (t.delim == Delim::Brace && angle == 0) {
        return j;
      }
      j = t.match;
    }
  }
  return kNoIndex;
}

// Whether token `i` is `fn` followed by a name: a fn item's keyword.
inline auto is_fn_keyword(const TokenStream& ts, uint32_t i) -> bool {
  return is_ident(ts, i, "fn") && i + 1 < ts.size() && ts[i + 1].kind == TokenKind::Ident;
}

// FNV-1a over a derive's output: every token's kind, spacing, delimiter,
// character, spans, source copy and group link, and the text of those with
// text.
inline auto digest(const TokenStream& out) -> uint64_t {
  uint64_t h = 14695981039346656037ULL;
  auto mix = [&](uint64_t v) {
    for (int k = 0; k < 8; ++k) {
      h = (h ^ ((v >> (8 * k)) & 0xff)) * 1099511628211ULL;
    }
  };
  for (uint32_t i = 0; i < out.size(); ++i) {
    const Token& t = out[i];
    mix(static_cast<uint64_t>(t.kind) | static_cast<uint64_t>(t.spacing) << 8 |
        static_cast<uint64_t>(t.delim) << 16 | static_cast<uint64_t>(t.ch) << 32);
    mix(uint64_t{t.span.handle} | uint64_t{t.group_span.handle} << 32);
    mix(uint64_t{t.source} | uint64_t{t.match} << 32);
    if (t.kind == TokenKind::Ident || t.kind == TokenKind::Literal ||
        t.kind == TokenKind::StrValue) {
      for (char c : out.text_of(t)) {
        mix(static_cast<unsigned char>(c));
      }
    }
  }
  return h;
}

}  // namespace vl::corpus
