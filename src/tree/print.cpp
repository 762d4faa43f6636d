#include "tree/print.h"

#include <string_view>

namespace vl {

auto Substitution::lifetime(const Tree& /*tree*/, NodeId /*n*/, TokenStream& /*out*/) const
    -> bool {
  return false;
}
auto Substitution::type_path(const Tree& /*tree*/, NodeId /*n*/, TokenStream& /*out*/) const
    -> bool {
  return false;
}

namespace {

// Writes tokens [begin, end) of the tree's stream. `verbatim` copies them as
// they stand (a macro's or an attribute's tokens).
class Writer {
 public:
  Writer(const Tree& tree, TokenStream& out, uint32_t range_begin, uint32_t range_end)
      : tree_(&tree), ts_(&tree.tokens()), out_(&out), begin_(range_begin), end_(range_end) {}

  void tokens(uint32_t begin, uint32_t end, bool verbatim) {
    for (uint32_t i = begin; i < end; ++i) {
      token(i, verbatim);
    }
  }

 private:
  void token(uint32_t i, bool verbatim) {
    const Token& t = (*ts_)[i];
    switch (t.kind) {
      case TokenKind::Ident:
        out_->ident(ts_->text_of(t), t.span);
        return;
      case TokenKind::Literal:
        if (!verbatim && (tree_->token_flags(i) & kTokenSplitFloat) != 0) {
          split_float(t);
        } else {
          out_->literal(ts_->text_of(t), t.span);
        }
        return;
      case TokenKind::Punct: {
        bool joint = verbatim ? t.spacing == Spacing::Joint
                              : (t.ch == '\'' || (tree_->token_flags(i) & kTokenJoint) != 0);
        out_->punct(static_cast<char>(t.ch), joint ? Spacing::Joint : Spacing::Alone, t.span);
        return;
      }
      case TokenKind::Open:
        if (t.delim == Delim::None && !keep_group(i, verbatim)) {
          return;
        }
        out_->open(t.delim, GroupSpans{t.span, (*ts_)[t.match].span, t.group_span});
        return;
      case TokenKind::Close:
        if (t.delim == Delim::None && !keep_group(t.match, verbatim)) {
          return;
        }
        out_->close();
        return;
      case TokenKind::StrValue:
        out_->string_value(ts_->text_of(t), t.span);
        return;
    }
  }

  // An invisible group prints where both its delimiters are in the range
  // and it was taken as a group (or is copied verbatim).
  auto keep_group(uint32_t open, bool verbatim) const -> bool {
    const Token& t = (*ts_)[open];
    if (open < begin_ || t.match >= end_) {
      return false;
    }
    return verbatim || (tree_->token_flags(open) & kTokenKeepGroup) != 0;
  }

  // `0.1` read as the indices `0` and `1`: `0 . 1`; `0.` as `0 .`.
  void split_float(const Token& t) {
    std::string_view text = ts_->text_of(t);
    size_t dot = text.find('.');
    out_->literal(text.substr(0, dot), t.span);
    if (dot == std::string_view::npos) {
      return;
    }
    out_->punct('.', Spacing::Alone, t.span);
    if (dot + 1 < text.size()) {
      out_->literal(text.substr(dot + 1), t.span);
    }
  }

  const Tree* tree_;
  const TokenStream* ts_;
  TokenStream* out_;
  uint32_t begin_;
  uint32_t end_;
};

// An item inside a block that the parser read whole prints as it was
// written (spacing, invisible groups, float literals), as it printed when
// items in blocks were kept as tokens; substitutions still reach into it.
// The tokens [begin, end) so written, from the item's visibility on (its
// attributes print as any attribute does); empty for any other node.
struct AsWritten {
  uint32_t begin = 0;
  uint32_t end = 0;
};
auto item_as_written(const Tree& tree, NodeId n) -> AsWritten {
  NodeId item = tree.first_child(n);
  if (tree.kind(n) != NodeKind::StmtItem || item == kNoNode ||
      tree.kind(item) == NodeKind::Tokens || tree.kind(item) == NodeKind::Attribute) {
    return AsWritten{};
  }
  uint32_t begin = tree.node(item).token_end;
  for (NodeId c : tree.children(item)) {
    if (tree.kind(c) != NodeKind::Attribute) {
      begin = tree.node(c).token_begin;
      break;
    }
  }
  return AsWritten{begin, tree.node(item).token_end};
}

void print_nodes(const Tree& tree, NodeId first, NodeId last, uint32_t tok_begin, uint32_t tok_end,
                 TokenStream& out, const Substitution* subst) {
  Writer w(tree, out, tok_begin, tok_end);
  AsWritten written;
  // Tokens [from, to): those inside `written` as written, the rest as parsed.
  auto gap = [&](uint32_t from, uint32_t to) {
    if (from < written.end && to > written.begin) {
      uint32_t a = from > written.begin ? from : written.begin;
      uint32_t b = to < written.end ? to : written.end;
      w.tokens(from, a, false);
      Writer as_written(tree, out, written.begin, written.end);
      as_written.tokens(a, b, true);
      from = b;
    }
    w.tokens(from, to, false);
  };
  uint32_t tok = tok_begin;
  NodeId m = first;
  while (m < last) {
    const Node& node = tree.node(m);
    if (node.token_begin > tok) {
      gap(tok, node.token_begin);
      tok = node.token_begin;
    }
    if (node.kind == NodeKind::StmtItem) {
      AsWritten item = item_as_written(tree, m);
      // An item inside one printed as written is so printed already.
      if (item.end > item.begin && (item.begin < written.begin || item.end > written.end)) {
        written = item;
      }
    }
    if (node.kind == NodeKind::Tokens) {
      // Copied as whole token trees of their own: an invisible group's
      // delimiter whose partner lies outside the leaf (a group the parser
      // looked through) is not written.
      Writer verbatim(tree, out, node.token_begin, node.token_end);
      verbatim.tokens(tok, node.token_end, true);
      tok = node.token_end > tok ? node.token_end : tok;
      m = node.end;
      continue;
    }
    if (subst != nullptr && ((node.kind == NodeKind::Lifetime && subst->lifetime(tree, m, out)) ||
                             (node.kind == NodeKind::TypePath && subst->type_path(tree, m, out)))) {
      tok = node.token_end > tok ? node.token_end : tok;
      m = node.end;
      continue;
    }
    ++m;
  }
  if (tok < tok_end) {
    gap(tok, tok_end);
  }
}

}  // namespace

void print(const Tree& tree, NodeId n, TokenStream& out, const Substitution* subst) {
  const Node& node = tree.node(n);
  print_nodes(tree, n, node.end, node.token_begin, node.token_end, out, subst);
}

void print_range(const Tree& tree, NodeId first, NodeId last, TokenStream& out,
                 const Substitution* subst) {
  if (first >= last) {
    return;
  }
  uint32_t begin = tree.node(first).token_begin;
  uint32_t end = begin;
  for (NodeId m = first; m < last; m = tree.end(m)) {
    if (tree.node(m).token_end > end) {
      end = tree.node(m).token_end;
    }
  }
  print_nodes(tree, first, last, begin, end, out, subst);
}

}  // namespace vl
