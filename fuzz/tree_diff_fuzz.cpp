// Bytes as Rust source, lexed, then parsed whole by the node graph and by
// the flat tree as a derive input, as a type and as a block: both must
// accept or reject alike and print the same tokens (tree_compare.h), save
// for the differences the flat tree is meant to make.
//
// Bytes after a leading 0xFF (which no source starts with) pick Rust tokens
// instead, one per byte, with brackets kept balanced: every such input lexes,
// and mutations move whole tokens.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "corpus/tree_compare.h"
#include "lex/lexer.h"

namespace {

namespace td = vl::tree_diff;

void check(const char* what, const vl::TokenStream& in, const td::Outcome& old_o,
           const td::Outcome& new_o) {
  td::Comparison c = td::compare(in, old_o, new_o);
  if (c.verdict == td::Verdict::Equal || c.intended != nullptr) {
    return;
  }
  std::fprintf(stderr, "%s %s\ninput: %s\n", what, td::verdict_name(c.verdict),
               vl::to_text(in).c_str());
  auto side = [](const char* name, const td::Outcome& o) {
    if (o.ok) {
      std::fprintf(stderr, "%s: %s\n", name, vl::to_text(o.printed).c_str());
    } else {
      std::fprintf(stderr, "%s: \"%s\" at span %u / %u\n", name, o.error.message.c_str(),
                   o.error.start.id(), o.error.end.id());
    }
  };
  side("old", old_o);
  side("new", new_o);
  if (c.verdict == td::Verdict::PrintDiffers) {
    std::fprintf(stderr, "first difference: token %u, %s\n", c.mismatch.at, c.mismatch.what);
  }
  std::abort();
}

// The tokens a byte picks by its low 7 bits, separated by spaces; the
// high bit writes punctuation joined to punctuation before it (`>>`, `::`).
constexpr std::string_view kVocabulary =
    "struct enum union pub crate where fn impl dyn for const static unsafe extern \"C\" use mod "
    "type let mut ref move async await match if else loop while break continue return as in "
    "true false self Self super macro_rules try default auto trait yield box become raw safe "
    "macro do typeof T U x y Vec u8 _ 'a 'static '_ 'b ?Sized 0 1 2 1.5 0.0 0. 2u32 b'x' \"s\" "
    "r#type : :: ; , . .. ..= ... = == => -> < > <= >= << >> + - * / % & && | || ! != ? # $ @ ^ "
    "~ += ( ) [ ] { } #[ #![";

auto vocabulary() -> const std::vector<std::string_view>& {
  static const std::vector<std::string_view> words = [] {
    std::vector<std::string_view> w;
    size_t at = 0;
    while (at < kVocabulary.size()) {
      size_t end = kVocabulary.find(' ', at);
      end = end == std::string_view::npos ? kVocabulary.size() : end;
      w.push_back(kVocabulary.substr(at, end - at));
      at = end + 1;
    }
    return w;
  }();
  return words;
}

// Punctuation, which may be written joined to the punctuation before it.
auto is_symbol(char c) -> bool {
  return std::string_view(":;,.=<>+-*/%&|!?#$@^~'").find(c) != std::string_view::npos;
}

// The source text that `data` picks: a closing bracket closes the innermost
// open group (and is dropped when none is open); groups left open are
// closed at the end.
auto pick_tokens(const uint8_t* data, size_t size) -> std::string {
  std::string text;
  std::string closers;
  for (size_t i = 0; i < size; ++i) {
    std::string tok(vocabulary()[(data[i] & 0x7F) % vocabulary().size()]);
    if (tok == ")" || tok == "]" || tok == "}") {
      if (closers.empty()) {
        continue;
      }
      tok = std::string(1, closers.back());
      closers.pop_back();
    } else if (tok == "(") {
      closers += ')';
    } else if (tok == "[" || tok == "#[" || tok == "#![") {
      closers += ']';
    } else if (tok == "{") {
      closers += '}';
    }
    if (!text.empty() && !((data[i] & 0x80) != 0 && is_symbol(text.back()) && is_symbol(tok[0]))) {
      text += ' ';
    }
    text += tok;
  }
  for (auto c = closers.rbegin(); c != closers.rend(); ++c) {
    text += ' ';
    text += *c;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string picked;
  std::string_view source(reinterpret_cast<const char*>(data), size);
  if (size > 0 && data[0] == 0xFF) {
    picked = pick_tokens(data + 1, size - 1);
    source = picked;
  }
  vl::LexResult lexed = vl::lex(source);
  if (!lexed.ok()) {
    return 0;
  }
  const vl::TokenStream& in = lexed.source->tokens;
  check("derive input", in, td::old_derive_input(in, nullptr), td::new_derive_input(in));
  check("type", in, td::old_type(in), td::new_type(in));
  check("block", in, td::old_block(in), td::new_block(in));
  return 0;
}
