// Runs the item parser over a tree of Rust sources: every struct, enum and
// union item (at any nesting) must parse and print back to its own tokens,
// and every field type must parse again from its printed tokens.
//
//   vl_corpus_check [DIR] [-v] [--digest]   (DIR defaults to /usr/share/cargo/registry)
//
// Prints counts and one line per failure; exits 1 on any failure, 2 when
// there are no sources. With --digest, also prints `DIGEST <item> <hash>`
// for the derive's output on every item that parses: the hash covers every
// output token's kind, spacing, delimiter, character, spans, text and source
// copy, so two builds' lists differ exactly where their outputs do.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "corpus_files.h"
#include "lex/lexer.h"
#include "lib/entry.h"
#include "parse/parse_stream.h"
#include "syntax/syntax.h"

namespace fs = std::filesystem;

namespace {

struct Counts {
  size_t files = 0;
  size_t lex_faults = 0;
  size_t items = 0;
  size_t in_macros = 0;
  size_t macro_items = 0;
  size_t templates = 0;
  size_t item_failures = 0;
  size_t field_types = 0;
  size_t field_failures = 0;
};

using vl::corpus::group_end;
using vl::corpus::has_dollar;
using vl::corpus::is_ident;
using vl::corpus::item_start;
using vl::corpus::macro_input_flags;

auto same_tokens(const vl::TokenStream& in, uint32_t begin, const vl::TokenStream& out) -> bool {
  if (out.size() > in.size() - begin) {
    return false;
  }
  for (uint32_t i = 0; i < out.size(); ++i) {
    const vl::Token& a = in[begin + i];
    const vl::Token& b = out[i];
    if (a.kind != b.kind || a.span != b.span) {
      return false;
    }
    if (a.kind == vl::TokenKind::Punct) {
      if (a.ch != b.ch || (a.spacing != b.spacing && b.spacing != vl::Spacing::Alone)) {
        return false;
      }
    } else if (a.kind == vl::TokenKind::Open || a.kind == vl::TokenKind::Close) {
      if (a.delim != b.delim) {
        return false;
      }
    } else if (in.text_of(a) != out.text_of(b)) {
      return false;
    }
  }
  return true;
}

void check_fields(const vl::Fields& fields, const std::string& where, Counts& counts,
                  bool verbose) {
  for (const vl::Field& f : fields.list()) {
    ++counts.field_types;
    vl::TokenStream printed;
    vl::to_tokens(f.ty, printed);
    auto again = vl::parse_all(printed, [](vl::ParseStream& in) { return vl::parse_type(in); });
    vl::TokenStream reprinted;
    if (again.ok()) {
      vl::to_tokens(again.value(), reprinted);
    }
    if (!again.ok() || !(again.value() == f.ty) || !same_tokens(printed, 0, reprinted)) {
      ++counts.field_failures;
      std::printf("FIELD %s: %s: %s\n", where.c_str(), vl::to_text(printed).c_str(),
                  again.ok() ? "prints differently" : again.error().message.c_str());
    } else if (verbose) {
      std::printf("field %s: %s\n", where.c_str(), vl::to_text(printed).c_str());
    }
  }
}

void check_file(const fs::path& path, Counts& counts, bool verbose, bool digests) {
  ++counts.files;
  vl::LexResult lexed = vl::lex(vl::corpus::read_file(path));
  if (!lexed.ok()) {
    ++counts.lex_faults;
    std::printf("LEX %s:%u:%u: %s\n", path.c_str(), lexed.error->line, lexed.error->column,
                lexed.error->message.c_str());
    return;
  }
  const vl::LexedSource& src = *lexed.source;
  const vl::TokenStream& ts = src.tokens;
  std::vector<bool> in_macro = macro_input_flags(ts);
  for (uint32_t i = 0; i + 1 < ts.size(); ++i) {
    bool keyword = is_ident(ts, i, "struct") || is_ident(ts, i, "enum") || is_ident(ts, i, "union");
    if (!keyword || ts[i + 1].kind != vl::TokenKind::Ident) {
      continue;
    }
    uint32_t start = item_start(ts, i);
    if (start == vl::kNoIndex) {
      continue;
    }
    uint32_t end = group_end(ts, i);
    std::string where = path.string() + ":" + vl::format_location(src.location(ts[i].span));
    if (has_dollar(ts, start, end)) {
      ++counts.templates;
      continue;
    }
    ++(in_macro[i] ? counts.in_macros : counts.items);
    vl::ParseStream in(ts, start, end, end < ts.size() ? ts[end].span : vl::Span::call_site());
    auto item = vl::parse_derive_input(in);
    if (!item.ok() && in_macro[i]) {
      // A macro's own input language (`bitflags! { struct F: u32 {..} }`).
      if (verbose) {
        std::printf("macro input %s: %s\n", where.c_str(), item.error().message.c_str());
      }
      continue;
    }
    counts.macro_items += in_macro[i] ? 1 : 0;
    if (!item.ok()) {
      ++counts.item_failures;
      const vl::SpannedError& e = item.error();
      std::string at = e.start.is_call_site() ? "end" : vl::format_location(src.location(e.start));
      std::printf("ITEM %s: %s at %s\n", where.c_str(), e.message.c_str(), at.c_str());
      continue;
    }
    vl::TokenStream printed;
    vl::to_tokens(item.value(), printed);
    if (printed.size() != in.pos() - start || !same_tokens(ts, start, printed)) {
      ++counts.item_failures;
      std::printf("PRINT %s: %s\n", where.c_str(), vl::to_text(printed).c_str());
      continue;
    }
    if (verbose) {
      std::printf("item %s\n", where.c_str());
    }
    if (digests) {
      vl::TokenStream input;
      input.append(ts, start, in.pos());
      std::printf("DIGEST %s %016llx\n", where.c_str(),
                  static_cast<unsigned long long>(vl::corpus::digest(vl::vl_derive(input))));
    }
    const vl::Data& data = item.value().data;
    if (const auto* s = vl::get_if<vl::DataStruct>(&data.kind)) {
      check_fields(s->fields, where, counts, verbose);
    } else if (const auto* e = vl::get_if<vl::DataEnum>(&data.kind)) {
      for (const vl::Variant& v : e->variants.values) {
        check_fields(v.fields, where, counts, verbose);
      }
    } else {
      check_fields(vl::Fields{vl::get<vl::DataUnion>(data.kind).fields}, where, counts, verbose);
    }
  }
}

}  // namespace

auto main(int argc, char** argv) -> int {
  std::optional<vl::corpus::Options> options = vl::corpus::parse_options(argc, argv);
  if (!options) {
    return 2;
  }
  Counts counts;
  for (const fs::path& f : options->files) {
    check_file(f, counts, options->verbose, options->digest);
  }
  std::printf(
      "files %zu (lexical faults %zu), items %zu, in macro input %zu (%zu of them parse as items), "
      "macro templates skipped %zu, item failures %zu, field types %zu, field type failures %zu\n",
      counts.files, counts.lex_faults, counts.items, counts.in_macros, counts.macro_items,
      counts.templates, counts.item_failures, counts.field_types, counts.field_failures);
  return counts.item_failures + counts.field_failures == 0 ? 0 : 1;
}
