// The token builder's appends of run-time text, single tokens and syntax,
// which the command-line tool and the tests use; the derive's build leaves
// this file out.
#include "parse/error.h"
#include "quote/token_builder.h"
#include "tree/print.h"

namespace vl {
namespace {

// Run-time tokens of fixed Rust text, pushed onto a stream.
struct Pusher {
  TokenStream& out;
  Span span;
  void ident(std::string_view w) { out.ident(w, span); }
  void literal(std::string_view w) { out.literal(w, span); }
  void lifetime(std::string_view name) { out.lifetime(name, span, span); }
  void punct(char c, Spacing spacing) { out.punct(c, spacing, span); }
  void open(Delim delim) { out.open(delim, GroupSpans::at(span)); }
  void close() { out.close(span); }
};

}  // namespace

auto TokenBuilder::rust(std::string_view text) -> TokenBuilder& {
  Pusher push{*out_, span_};
  VL_CHECK(fixed_rust::lex(text, push));
  return *this;
}

auto TokenBuilder::append(const Ident& id) -> TokenBuilder& {
  to_tokens(id, *out_);
  return *this;
}

auto TokenBuilder::append(const Tree& tree, NodeId n) -> TokenBuilder& {
  print(tree, n, *out_);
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
