// Runs the item parser over a tree of Rust sources: every struct, enum and
// union item (at any nesting) must parse and print back to its own tokens,
// and every field type must parse again from its printed tokens and print
// the same.
//
//   vl_corpus_check [DIR] [-v] [--digest]   (DIR defaults to /usr/share/cargo/registry)
//
// An item reaches as far as parse_derive_input reads it in place; its
// tokens are then copied out and parsed whole with parse_tree, as the
// derive receives them, and printed. The printed stream must be the item's
// tokens as print_check.h compares them (kind, character, delimiter, text,
// span, group span, and spacing where the printer defines it). A field
// type's printed tokens must parse whole as a type, dump as the same tree,
// and print identically, spacing included.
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
#include "print_check.h"
#include "tree/dump.h"
#include "tree/grammar.h"
#include "tree/print.h"
#include "tree/views.h"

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
using vl::corpus::item_start;
using vl::corpus::macro_input_flags;

// How far parse_derive_input reads the item at [start, end) of `ts` in
// place, or its fault.
auto item_extent(const vl::TokenStream& ts, uint32_t start, uint32_t end) -> vl::Parsed<uint32_t> {
  vl::Tree scratch(ts);
  vl::TreeBuilder b(scratch);
  vl::Parser p(
      vl::ParseStream(ts, start, end, end < ts.size() ? ts[end].span : vl::Span::call_site()), b);
  VL_TRY_STATUS(vl::parse_derive_input(p));
  return p.pos();
}

void check_field(const vl::Tree& item, vl::FieldRef f, const std::string& where, Counts& counts,
                 bool verbose) {
  ++counts.field_types;
  vl::TokenStream printed;
  vl::print(item, f.ty().id, printed);
  vl::Tree again;
  vl::Status s = vl::parse_tree(printed, again, [](vl::Parser& p) { return vl::parse_type(p); });
  const char* fault = nullptr;
  std::string message;
  if (!s.ok()) {
    message = s.take_error().message;
    fault = message.c_str();
  } else if (again.empty() || again.end(0) != again.size()) {
    fault = "not one type";
  } else if (vl::dump(again, 0) != vl::dump(item, f.ty().id)) {
    fault = "parses to another tree";
  } else {
    vl::TokenStream reprinted;
    vl::print(again, 0, reprinted);
    if (!vl::corpus::same_printed(printed, reprinted)) {
      fault = "prints differently";
    }
  }
  if (fault != nullptr) {
    ++counts.field_failures;
    std::printf("FIELD %s: %s: %s\n", where.c_str(), vl::to_text(printed).c_str(), fault);
  } else if (verbose) {
    std::printf("field %s: %s\n", where.c_str(), vl::to_text(printed).c_str());
  }
}

void check_fields(const vl::Tree& item, vl::FieldsRef fields, const std::string& where,
                  Counts& counts, bool verbose) {
  for (vl::NodeId f : fields.fields()) {
    check_field(item, vl::view<vl::FieldRef>(&item, f), where, counts, verbose);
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
  auto location = [&](vl::Span s) {
    return s.is_call_site() ? std::string("end") : vl::format_location(src.location(s));
  };
  for (uint32_t i = 0; i + 1 < ts.size(); ++i) {
    if (!vl::corpus::is_item_keyword(ts, i)) {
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
    vl::Parsed<uint32_t> extent = item_extent(ts, start, end);
    if (!extent.ok() && in_macro[i]) {
      // A macro's own input language (`bitflags! { struct F: u32 {..} }`).
      const vl::SpannedError e = extent.take_error();
      if (verbose) {
        std::printf("macro input %s: %s\n", where.c_str(), e.message.c_str());
      }
      continue;
    }
    counts.macro_items += in_macro[i] ? 1 : 0;
    if (!extent.ok()) {
      ++counts.item_failures;
      const vl::SpannedError e = extent.take_error();
      std::printf("ITEM %s: %s at %s\n", where.c_str(), e.message.c_str(),
                  location(e.start).c_str());
      continue;
    }
    vl::TokenStream input;
    input.append(ts, start, extent.value());
    vl::Tree item;
    vl::Status s =
        vl::parse_tree(input, item, [](vl::Parser& p) { return vl::parse_derive_input(p); });
    if (!s.ok()) {
      ++counts.item_failures;
      const vl::SpannedError e = s.take_error();
      std::printf("WHOLE %s: %s at %s\n", where.c_str(), e.message.c_str(),
                  location(e.start).c_str());
      continue;
    }
    vl::TokenStream printed;
    vl::print(item, 0, printed);
    uint32_t at = 0;
    const char* diff =
        vl::corpus::print_difference(item, vl::corpus::verbatim_tokens(item, 0), 0, printed, at);
    if (diff == nullptr && printed.size() != input.size()) {
      diff = "fewer tokens than the input";
      at = printed.size();
    }
    if (diff != nullptr) {
      ++counts.item_failures;
      std::printf("PRINT %s: %s at token %u: %s\n", where.c_str(), diff, at,
                  vl::to_text(printed).c_str());
      continue;
    }
    if (verbose) {
      std::printf("item %s\n", where.c_str());
    }
    if (digests) {
      std::printf("DIGEST %s %016llx\n", where.c_str(),
                  static_cast<unsigned long long>(vl::corpus::digest(vl::vl_derive(input))));
    }
    auto di = vl::view<vl::DeriveInputRef>(&item, 0);
    if (di.is_enum()) {
      for (vl::NodeId v : di.variants()) {
        check_fields(item, vl::view<vl::VariantRef>(&item, v).fields(), where, counts, verbose);
      }
    } else {
      check_fields(item, di.fields(), where, counts, verbose);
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
