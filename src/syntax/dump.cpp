/*
 * Builds the dump as one growing string, with atoms placing the separating spaces and field names
 * cut from a comma-separated list.
 */
#include "syntax/dump.h"

namespace vl {

void Dumper::atom(std::string_view text) {
  if (!out_.empty() && out_.back() != '(') {
    out_ += ' ';
  }
  out_ += text;
}

void Dumper::atom_at(std::string_view text, Span span) {
  atom(text);
  if (opts_.span) {
    out_ += '@';
    out_ += opts_.span(span);
  }
}

void Dumper::open(std::string_view name) {
  atom("(");
  out_ += name;
}

auto Dumper::label(std::string_view field) -> std::string_view {
  constexpr std::string_view kSuffix = "_token";
  // The strict size test keeps a bare `_token` whole, while `mut_token` becomes `mut`.
  if (field.size() > kSuffix.size() && field.substr(field.size() - kSuffix.size()) == kSuffix) {
    field.remove_suffix(kSuffix.size());
  }
  return field;
}

auto Dumper::field_name(std::string_view names, size_t index) -> std::string_view {
  // With `a, b` and index 1, one pass drops `a,` and trimming leaves `b`; an index past the end
  // gives an empty name.
  for (size_t i = 0; i < index; ++i) {
    size_t comma = names.find(',');
    if (comma == std::string_view::npos) {
      return {};
    }
    names.remove_prefix(comma + 1);
  }
  names = names.substr(0, names.find(','));
  while (!names.empty() && names.front() == ' ') {
    names.remove_prefix(1);
  }
  while (!names.empty() && names.back() == ' ') {
    names.remove_suffix(1);
  }
  return names;
}

}  // namespace vl
