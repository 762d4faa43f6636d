// One input through both syntax libraries: the node graph (parse, then
// to_tokens) and the flat tree (parse_tree, then print), and how their
// results differ. Used by the corpus differential check and its fuzz target.
//
// The two must agree on every input, token for token (kind, spacing,
// delimiter, character, text, span and group span, closing records
// included), and on faults (both reject with the same message and spans),
// except where the flat tree is meant to differ:
// - a float literal after a field access's `.` (`t.0.0`) is two indices,
//   printed `0 . 0`, and faults around one may differ;
// - items inside a block are parsed, where the node graph kept them as
//   tokens, so which of them are accepted may differ (they print the same).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parse/parse_stream.h"
#include "syntax/syntax.h"
#include "tree/grammar.h"
#include "tree/print.h"

namespace vl::tree_diff {

// What one library made of one input: the printed tokens, or the fault.
// A fault thrown as an InternalError is taken as a rejection whose message
// says so.
struct Outcome {
  bool ok = false;
  TokenStream printed;
  SpannedError error;
};

inline auto internal_fault(const InternalError& e) -> SpannedError {
  return SpannedError{
      std::string("internal error: ") + e.what + " at " + e.file + ":" + std::to_string(e.line),
      Span::call_site(), Span::call_site()};
}

// The node graph: `parse(in)` returns a Parsed<T> over the whole stream.
// `each` is called with the value when it parses.
template <class F, class G>
auto run_old(const TokenStream& input, F&& parse, G&& each) -> Outcome {
  Outcome o;
  try {
    auto r = parse_all(input, parse);
    o.ok = r.ok();
    if (r.ok()) {
      to_tokens(r.value(), o.printed);
      each(r.value());
    } else {
      o.error = r.error();
    }
  } catch (const InternalError& e) {
    o = Outcome{false, TokenStream(), internal_fault(e)};
  }
  return o;
}

// The flat tree: `parse(p)` appends the nodes; every root is printed.
template <class F>
auto run_new(const TokenStream& input, F&& parse) -> Outcome {
  Outcome o;
  try {
    Tree tree;
    Status s = parse_tree(input, tree, parse);
    o.ok = s.ok();
    if (s.ok()) {
      for (NodeId n = 0; n < tree.size(); n = tree.end(n)) {
        print(tree, n, o.printed);
      }
    } else {
      o.error = s.error();
    }
  } catch (const InternalError& e) {
    o = Outcome{false, TokenStream(), internal_fault(e)};
  }
  return o;
}

inline auto old_derive_input(const TokenStream& input, std::vector<TokenStream>* field_types)
    -> Outcome {
  auto each = [field_types](const DeriveInput& item) {
    if (field_types == nullptr) {
      return;
    }
    auto add = [field_types](const Fields& fields) {
      for (const Field& f : fields.list()) {
        to_tokens(f.ty, field_types->emplace_back());
      }
    };
    if (const auto* s = get_if<DataStruct>(&item.data.kind)) {
      add(s->fields);
    } else if (const auto* e = get_if<DataEnum>(&item.data.kind)) {
      for (const Variant& v : e->variants.values) {
        add(v.fields);
      }
    } else {
      add(Fields{get<DataUnion>(item.data.kind).fields});
    }
  };
  return run_old(
      input, [](ParseStream& in) { return parse_derive_input(in); }, each);
}
inline auto new_derive_input(const TokenStream& input) -> Outcome {
  return run_new(input, [](Parser& p) { return parse_derive_input(p); });
}
inline auto old_type(const TokenStream& input) -> Outcome {
  return run_old(
      input, [](ParseStream& in) { return parse_type(in); }, [](const Type&) {});
}
inline auto new_type(const TokenStream& input) -> Outcome {
  return run_new(input, [](Parser& p) { return parse_type(p); });
}
inline auto old_block(const TokenStream& input) -> Outcome {
  return run_old(
      input, [](ParseStream& in) { return parse_block(in); }, [](const Block&) {});
}
inline auto new_block(const TokenStream& input) -> Outcome {
  return run_new(input, [](Parser& p) { return parse_block(p); });
}

// ---- Token comparison ----

// The first field in which two printed tokens differ, or nullptr.
inline auto token_difference(const TokenStream& a, uint32_t i, const TokenStream& b, uint32_t j)
    -> const char* {
  const Token& x = a[i];
  const Token& y = b[j];
  if (x.kind != y.kind) {
    return "kind";
  }
  switch (x.kind) {
    case TokenKind::Punct:
      if (x.ch != y.ch) {
        return "character";
      }
      if (x.spacing != y.spacing) {
        return "spacing";
      }
      break;
    case TokenKind::Open:
    case TokenKind::Close:
      if (x.delim != y.delim) {
        return "delimiter";
      }
      if (x.group_span != y.group_span) {
        return "group span";
      }
      break;
    default:
      if (a.text_of(x) != b.text_of(y)) {
        return "text";
      }
      break;
  }
  if (x.span != y.span) {
    return x.kind == TokenKind::Close ? "closing span" : "span";
  }
  return nullptr;
}

// Where two printed streams first differ: the index, and what differs
// there ("length" when one is a prefix of the other).
struct TokenMismatch {
  uint32_t at = 0;
  const char* what = nullptr;
};
inline auto first_mismatch(const TokenStream& a, const TokenStream& b) -> TokenMismatch {
  uint32_t n = a.size() < b.size() ? a.size() : b.size();
  for (uint32_t i = 0; i < n; ++i) {
    if (const char* what = token_difference(a, i, b, i)) {
      return TokenMismatch{i, what};
    }
  }
  return TokenMismatch{n, a.size() == b.size() ? nullptr : "length"};
}

// ---- The intended differences ----

inline auto is_punct(const Token& t, char c) -> bool {
  return t.kind == TokenKind::Punct && t.ch == static_cast<unsigned char>(c);
}

// A literal written as digits with a `.` in it (`0.1`, `1.`) at `i`, after
// a `.`.
inline auto is_float_after_dot(const TokenStream& ts, uint32_t i) -> bool {
  const Token& t = ts[i];
  if (t.kind != TokenKind::Literal || i == 0 || !is_punct(ts[i - 1], '.')) {
    return false;
  }
  std::string_view text = ts.text_of(t);
  return !text.empty() && text[0] >= '0' && text[0] <= '9' &&
         text.find('.') != std::string_view::npos;
}

// The same where the `.` is not the end of `..`: a field access's index
// (`t.0.0`), where a range's end (`0..1.5`) is not.
inline auto is_float_index(const TokenStream& ts, uint32_t i) -> bool {
  return is_float_after_dot(ts, i) &&
         !(i >= 2 && is_punct(ts[i - 2], '.') && ts[i - 2].spacing == Spacing::Joint);
}

// Whether some float literal follows a `.` (one of `...` included, which
// the parsers may read as `..` and a field access).
inline auto has_float_after_dot(const TokenStream& ts) -> bool {
  for (uint32_t i = 0; i < ts.size(); ++i) {
    if (is_float_after_dot(ts, i)) {
      return true;
    }
  }
  return false;
}

inline auto has_float_index(const TokenStream& ts) -> bool {
  for (uint32_t i = 0; i < ts.size(); ++i) {
    if (is_float_index(ts, i)) {
      return true;
    }
  }
  return false;
}

// Whether `b` at `j` holds `a`'s float index at `i` as the flat tree writes
// it: `0.1` as `0 . 1` (`1.` as `1 .`), each part on the literal's span.
// Sets `next` past those tokens.
inline auto is_split_float(const TokenStream& a, uint32_t i, const TokenStream& b, uint32_t j,
                           uint32_t& next) -> bool {
  if (!is_float_index(a, i)) {
    return false;
  }
  const Token& t = a[i];
  std::string_view text = a.text_of(t);
  size_t dot = text.find('.');
  auto lit = [&](uint32_t k, std::string_view part) {
    return k < b.size() && b[k].kind == TokenKind::Literal && b.text_of(k) == part &&
           b[k].span == t.span;
  };
  bool head = lit(j, text.substr(0, dot)) && j + 1 < b.size() && is_punct(b[j + 1], '.') &&
              b[j + 1].spacing == Spacing::Alone && b[j + 1].span == t.span;
  if (!head) {
    return false;
  }
  if (dot + 1 == text.size()) {
    next = j + 2;
    return true;
  }
  next = j + 3;
  return lit(j + 2, text.substr(dot + 1));
}

// Whether the two printings are the same once each float index that the
// node graph printed whole is taken as the flat tree's split one. Tokens
// copied as they stand (a macro's or an attribute's) are never split, so
// each literal is matched where it stands, not rewritten beforehand.
inline auto same_but_split_floats(const TokenStream& old_p, const TokenStream& new_p) -> bool {
  uint32_t i = 0;
  uint32_t j = 0;
  while (i < old_p.size() && j < new_p.size()) {
    uint32_t next = 0;
    if (token_difference(old_p, i, new_p, j) == nullptr) {
      ++i;
      ++j;
    } else if (is_split_float(old_p, i, new_p, j, next)) {
      ++i;
      j = next;
    } else {
      return false;
    }
  }
  return i == old_p.size() && j == new_p.size();
}

inline auto ident_at(const TokenStream& ts, uint32_t i, std::string_view text) -> bool {
  return i < ts.size() && ts[i].kind == TokenKind::Ident && ts.text_of(i) == text;
}

// Whether an item starts at `i`, a statement's start inside a brace group:
// after outer attributes and a visibility, an item keyword (weak ones only
// where an item follows), or `name! name` (`macro_rules! m`).
inline auto item_starts_at(const TokenStream& ts, uint32_t i, uint32_t end) -> bool {
  while (i + 1 < end && is_punct(ts[i], '#') && ts[i + 1].kind == TokenKind::Open &&
         ts[i + 1].delim == Delim::Bracket) {
    i = ts[i + 1].match + 1;
  }
  if (ident_at(ts, i, "pub")) {
    ++i;
    if (i < end && ts[i].kind == TokenKind::Open && ts[i].delim == Delim::Paren) {
      i = ts[i].match + 1;
    }
  }
  if (i >= end || ts[i].kind != TokenKind::Ident) {
    return false;
  }
  auto kw = [&](std::string_view text, uint32_t n = 0) {
    return i + n < end && ident_at(ts, i + n, text);
  };
  auto ident = [&](uint32_t n) { return i + n < end && ts[i + n].kind == TokenKind::Ident; };
  for (std::string_view k :
       {"use", "fn", "mod", "type", "struct", "enum", "trait", "impl", "macro", "extern"}) {
    if (kw(k)) {
      return true;
    }
  }
  if (kw("static") || kw("const")) {
    return ident(1) && !kw("move", 1) && !kw("async", 1) && !kw("static", 1);
  }
  if (kw("unsafe") || kw("async") || kw("default") || kw("safe")) {
    return kw("fn", 1) || kw("impl", 1) || kw("trait", 1) || kw("extern", 1) || kw("mod", 1) ||
           kw("unsafe", 1);
  }
  if (kw("union")) {
    return ident(1);
  }
  if (kw("auto")) {
    return kw("trait", 1);
  }
  return i + 2 < end && is_punct(ts[i + 1], '!') && ts[i + 2].kind == TokenKind::Ident;
}

// Where items stand among the statements of brace groups of `ts`: for
// each, the token it starts at and the closing brace of its group.
struct ItemRegion {
  uint32_t begin;
  uint32_t close;
};
inline auto items_in_blocks(const TokenStream& ts) -> std::vector<ItemRegion> {
  std::vector<ItemRegion> regions;
  for (uint32_t i = 0; i < ts.size(); ++i) {
    bool stmt_start = (ts[i].kind == TokenKind::Open && ts[i].delim == Delim::Brace) ||
                      is_punct(ts[i], ';') ||
                      (ts[i].kind == TokenKind::Close && ts[i].delim == Delim::Brace);
    if (!stmt_start) {
      continue;
    }
    // The statements of the innermost brace group around i + 1.
    uint32_t end = ts.size();
    for (uint32_t j = i + 1; j < ts.size(); ++j) {
      if (ts[j].kind == TokenKind::Close) {
        end = j;
        break;
      }
      if (ts[j].kind == TokenKind::Open) {
        j = ts[j].match;
      }
    }
    if (end < ts.size() && ts[end].delim == Delim::Brace && item_starts_at(ts, i + 1, end)) {
      regions.push_back(ItemRegion{i + 1, end});
    }
  }
  return regions;
}

// Whether fault `e` starts within one of `regions` of `ts`: at a token from
// an item to the end of its block, or at the end of the input when a
// region reaches it.
inline auto fault_in_items(const TokenStream& ts, const std::vector<ItemRegion>& regions,
                           const SpannedError& e) -> bool {
  for (const ItemRegion& r : regions) {
    if (e.start.is_call_site() && r.close + 1 == ts.size()) {
      return true;
    }
    for (uint32_t k = r.begin; k <= r.close; ++k) {
      if (ts[k].span == e.start ||
          ((ts[k].kind == TokenKind::Open || ts[k].kind == TokenKind::Close) &&
           ts[k].group_span == e.start)) {
        return true;
      }
    }
  }
  return false;
}

// ---- The verdict ----

enum class Verdict : uint8_t {
  Equal,
  // Both accept and print differently.
  PrintDiffers,
  // Both reject, with another message or other spans.
  ErrorDiffers,
  OldOnlyAccepts,
  NewOnlyAccepts,
};

inline auto verdict_name(Verdict v) -> const char* {
  switch (v) {
    case Verdict::Equal:
      return "equal";
    case Verdict::PrintDiffers:
      return "prints differently";
    case Verdict::ErrorDiffers:
      return "rejects differently";
    case Verdict::OldOnlyAccepts:
      return "only the node graph accepts";
    case Verdict::NewOnlyAccepts:
      return "only the flat tree accepts";
  }
  return "?";
}

struct Comparison {
  Verdict verdict = Verdict::Equal;
  // PrintDiffers: where the printed streams first differ.
  TokenMismatch mismatch;
  // A difference that the flat tree is meant to make, and which one;
  // nullptr when it is not one.
  const char* intended = nullptr;
};

inline constexpr const char* kIntendedFloat = "float index after `.`";
inline constexpr const char* kIntendedItem = "item inside a block";

// Compares the outcomes of one input.
inline auto compare(const TokenStream& input, const Outcome& old_o, const Outcome& new_o)
    -> Comparison {
  Comparison c;
  if (old_o.ok && new_o.ok) {
    c.mismatch = first_mismatch(old_o.printed, new_o.printed);
    if (c.mismatch.what == nullptr) {
      return c;
    }
    c.verdict = Verdict::PrintDiffers;
    if (has_float_index(old_o.printed) && same_but_split_floats(old_o.printed, new_o.printed)) {
      c.intended = kIntendedFloat;
    }
    return c;
  }
  if (!old_o.ok && !new_o.ok) {
    if (old_o.error == new_o.error) {
      return c;
    }
    c.verdict = Verdict::ErrorDiffers;
  } else {
    c.verdict = old_o.ok ? Verdict::OldOnlyAccepts : Verdict::NewOnlyAccepts;
  }
  if (has_float_after_dot(input)) {
    c.intended = kIntendedFloat;
    return c;
  }
  // An item inside a block: a side that rejects faults within it (or after
  // it in its block), where the node graph took tokens without parsing them.
  std::vector<ItemRegion> regions = items_in_blocks(input);
  bool old_in = !old_o.ok && fault_in_items(input, regions, old_o.error);
  bool new_in = !new_o.ok && fault_in_items(input, regions, new_o.error);
  if (old_in || new_in) {
    c.intended = kIntendedItem;
  }
  return c;
}

}  // namespace vl::tree_diff
