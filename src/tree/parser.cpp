#include "tree/parser.h"

namespace vl {

auto Parser::open(NodeKind kind) -> NodeId { return b_->open(kind, pos()); }

auto Parser::close(NodeId n) -> NodeId {
  b_->close(n, pos());
  return n;
}

auto Parser::ident_node() -> Parsed<NodeId> {
  uint32_t i = index_ahead(0);
  if (i == kNoIndex || stream()[i].kind != TokenKind::Ident ||
      is_keyword_any_edition(stream().text_of(i))) {
    return expected(kIdent);
  }
  return token_node(NodeKind::Ident);
}

auto Parser::any_ident_node() -> Parsed<NodeId> {
  uint32_t i = index_ahead(0);
  if (i == kNoIndex || stream()[i].kind != TokenKind::Ident) {
    return expected(kIdent);
  }
  return token_node(NodeKind::Ident);
}

auto Parser::lifetime_node() -> Parsed<NodeId> {
  if (!peek(kLifetime)) {
    return expected(kLifetime);
  }
  uint32_t i = index_ahead(0);
  NodeId n = b_->leaf(NodeKind::Lifetime, i, i + 2);
  ParseStream::advance_past(i + 2);
  return n;
}

auto Parser::literal_node() -> Parsed<NodeId> {
  if (!peek(kLiteral)) {
    return expected(kLiteral);
  }
  return token_node(NodeKind::Lit);
}

auto Parser::token_node(NodeKind kind) -> NodeId {
  uint32_t i = index_ahead(0);
  NodeId n = b_->leaf(kind, i, i + 1);
  ParseStream::advance_past(i + 1);
  return n;
}

auto Parser::parse_group(Delim delim) -> Parsed<Grouped<Parser>> {
  auto g = ParseStream::parse_group(delim);
  if (!g.ok()) {
    return g.take_fault();
  }
  return Grouped<Parser>{wrap_inner(g.value().first), g.value().second};
}

auto Parser::parse_none_group() -> Parsed<Grouped<Parser>> {
  auto g = ParseStream::parse_none_group();
  if (!g.ok()) {
    return g.take_fault();
  }
  // The inner stream starts just past the opening record; the closing
  // record prints with it.
  b_->set_token_flag(g.value().first.pos() - 1, kTokenKeepGroup);
  return Grouped<Parser>{wrap_inner(g.value().first), g.value().second};
}

void Parser::join_run(uint32_t first, uint32_t n) {
  for (uint32_t k = 0; k + 1 < n; ++k) {
    b_->set_token_flag(first + k, kTokenJoint);
  }
}

auto Parser::eat_op(std::string_view op) -> bool {
  if (!peek(Punct{op})) {
    return false;
  }
  const uint32_t first = index_ahead(0);
  const auto n = static_cast<uint32_t>(op.size());
  advance_past(first + n);
  join_run(first, n);
  return true;
}

auto Parser::expect_op(std::string_view op) -> Status {
  if (eat_op(op)) {
    return ok_status();
  }
  return expected(Punct{op});
}

}  // namespace vl
