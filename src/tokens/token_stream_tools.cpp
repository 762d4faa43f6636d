// What the command-line tool and the tests do with token streams and the
// derive does not: compare and print them, relink the groups of loaded
// records, append runs of punctuation and whole groups. The build script
// leaves the files named *_tools.cpp out of the derive's build.
#include <string>
#include <vector>

#include "tokens/token_stream.h"

namespace vl {

// Each character but the last is pushed as Joint and the last as Alone, so `->` becomes `-` Joint
// and `>` Alone. `spans` must hold at least `op.size()` entries; an empty `op` pushes nothing and
// reads no span.
void TokenStream::punct_run(std::string_view op, const Span* spans) {
  for (size_t i = 0; i < op.size(); ++i) {
    punct(op[i], i + 1 < op.size() ? Spacing::Joint : Spacing::Alone, spans[i]);
  }
}

void TokenStream::punct_run(std::string_view op, Span span) {
  for (size_t i = 0; i < op.size(); ++i) {
    punct(op[i], i + 1 < op.size() ? Spacing::Joint : Spacing::Alone, span);
  }
}

// The close() here ends the group opened two lines above only because append() takes a balanced
// range, so `inner` leaves no group of its own open.
void TokenStream::group(Delim delim, const GroupSpans& spans, const TokenStream& inner) {
  open(delim, spans);
  append(inner);
  close();
}

// One pass with a stack of the open groups' indices. For `( [ ] )` at records 0 to 3 it pairs 1
// with 2, then 0 with 3, and each record of a pair gets the other's index in `match`. When it
// returns false, the pairs found up to then stay linked.
auto TokenStream::link_groups() -> bool {
  std::vector<uint32_t> stack;
  for (uint32_t i = 0; i < size(); ++i) {
    Token& t = tokens_[i];
    if (t.kind == TokenKind::Open) {
      stack.push_back(i);
    } else if (t.kind == TokenKind::Close) {
      // Fails on a closer with nothing open, or one that differs from the innermost opener, as in
      // `( ]`.
      if (stack.empty() || tokens_[stack.back()].delim != t.delim) {
        return false;
      }
      uint32_t o = stack.back();
      stack.pop_back();
      tokens_[o].match = i;
      t.match = o;
      t.group_span = tokens_[o].group_span;
    } else {
      t.match = kNoIndex;
    }
  }
  // Openers left on the stack were never closed.
  return stack.empty();
}

auto TokenStream::first_span() const -> Span {
  return tokens_.empty() ? Span::call_site() : tokens_[0].span;
}

auto TokenStream::last_span() const -> Span {
  if (tokens_.empty()) {
    return Span::call_site();
  }
  return tokens_[tokens_.size() - 1].span;
}

// Text is compared by content, since equal words may lie at different offsets in the two arenas.
// `match` and `source` take no part.
auto operator==(const TokenStream& a, const TokenStream& b) -> bool {
  if (a.size() != b.size()) {
    return false;
  }
  for (uint32_t i = 0; i < a.size(); ++i) {
    const Token& x = a.tokens_[i];
    const Token& y = b.tokens_[i];
    if (x.kind != y.kind || x.span != y.span) {
      return false;
    }
    switch (x.kind) {
      case TokenKind::Punct:
        if (x.ch != y.ch || x.spacing != y.spacing) {
          return false;
        }
        break;
      case TokenKind::Open:
      case TokenKind::Close:
        if (x.delim != y.delim || x.group_span != y.group_span) {
          return false;
        }
        break;
      default:
        if (a.text_of(x) != b.text_of(y)) {
          return false;
        }
    }
  }
  return true;
}

// Characters without a case below pass through unchanged, and the surrounding quotes are left to
// the caller, as in to_text().
auto escape_string(std::string_view value) -> std::string {
  std::string out;
  out.reserve(value.size() + 2);
  for (char c : value) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
  return out;
}

auto to_text(const TokenStream& ts) -> std::string {
  std::string out;
  bool attach = true;  // no space before the next token
  for (uint32_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts[i];
    // Skipped before `attach` is touched, so joined punctuation still attaches to the next visible
    // token across an invisible delimiter. It also keeps Delim::None from indexing the bracket
    // strings below.
    if (t.kind == TokenKind::Open && t.delim == Delim::None) {
      continue;
    }
    if (t.kind == TokenKind::Close && t.delim == Delim::None) {
      continue;
    }
    if (!attach) {
      out += ' ';
    }
    attach = false;
    switch (t.kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        out += ts.text_of(t);
        break;
      case TokenKind::StrValue:
        out += '"';
        out += escape_string(ts.text_of(t));
        out += '"';
        break;
      case TokenKind::Punct:
        out += static_cast<char>(t.ch);
        attach = t.spacing == Spacing::Joint;
        break;
      case TokenKind::Open:
        // The delimiter's value is the index, so Paren, Bracket and Brace must stay 0, 1 and 2.
        out += "([{"[static_cast<int>(t.delim)];
        break;
      case TokenKind::Close:
        out += ")]}"[static_cast<int>(t.delim)];
        break;
    }
  }
  return out;
}

}  // namespace vl
