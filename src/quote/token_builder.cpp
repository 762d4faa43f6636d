#include "quote/token_builder.h"

#include "parse/error.h"

namespace vl {
namespace {

auto is_ident_start(char c) -> bool {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
auto is_ident_continue(char c) -> bool { return is_ident_start(c) || (c >= '0' && c <= '9'); }

// Two-character operators that the generated code writes as joined runs.
auto joins(char a, char b) -> bool {
  return (a == ':' && b == ':') || (a == '-' && b == '>') || (a == '=' && b == '>') ||
         (a == '>' && b == '>');
}

}  // namespace

auto TokenBuilder::rust(std::string_view text) -> TokenBuilder& {
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' || c == '\n' || c == '\t') {
      ++i;
    } else if (is_ident_start(c)) {
      size_t j = i + 1;
      while (j < text.size() && is_ident_continue(text[j])) {
        ++j;
      }
      out_->ident(text.substr(i, j - i), span_);
      i = j;
    } else if (c >= '0' && c <= '9') {
      size_t j = i + 1;
      while (j < text.size() && is_ident_continue(text[j])) {
        ++j;
      }
      out_->literal(text.substr(i, j - i), span_);
      i = j;
    } else if (c == '\'') {
      size_t j = i + 1;
      while (j < text.size() && is_ident_continue(text[j])) {
        ++j;
      }
      VL_CHECK(j > i + 1);
      out_->lifetime(text.substr(i + 1, j - i - 1), span_, span_);
      i = j;
    } else if (c == '(' || c == '[' || c == '{') {
      out_->open(c == '('   ? Delim::Paren
                 : c == '[' ? Delim::Bracket
                            : Delim::Brace,
                 GroupSpans::at(span_));
      ++i;
    } else if (c == ')' || c == ']' || c == '}') {
      out_->close(span_);
      ++i;
    } else {
      bool joint = i + 1 < text.size() && joins(c, text[i + 1]);
      out_->punct(c, joint ? Spacing::Joint : Spacing::Alone, span_);
      ++i;
    }
  }
  return *this;
}

auto TokenBuilder::ident(std::string_view text) -> TokenBuilder& {
  out_->ident(text, span_);
  return *this;
}

auto TokenBuilder::punct(std::string_view op) -> TokenBuilder& {
  out_->punct_run(op, span_);
  return *this;
}

auto TokenBuilder::lifetime(std::string_view text) -> TokenBuilder& {
  VL_CHECK(text.size() > 1 && text[0] == '\'');
  out_->lifetime(text.substr(1), span_, span_);
  return *this;
}

auto TokenBuilder::string(std::string_view value) -> TokenBuilder& {
  out_->string_value(value, span_);
  return *this;
}

}  // namespace vl
