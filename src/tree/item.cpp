// Visibility, fields, variants and the derive input.
#include "tree/grammar_detail.h"
#include "tree/views.h"

namespace vl {

// `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`, or nothing
// (inherited). `pub (crate::A, B)` in a tuple field is `pub` and a tuple
// type.
auto parse_visibility(Parser& p) -> Status {
  NodeId vis = p.open(NodeKind::Visibility);
  if (p.peek_none_group()) {
    // An empty invisible group, as a macro's empty `$vis` delivers it.
    ParseStream ahead = p.fork();
    VL_TRY(auto group, ahead.parse_none_group());
    if (group.first.is_empty()) {
      p.advance_to(ahead);
      p.close(vis);
      return ok_status();
    }
  }
  if (!p.eat(Kw{"pub"})) {
    p.close(vis);
    return ok_status();
  }
  p.set_data(vis, static_cast<uint32_t>(VisKind::Public));
  if (p.peek(kParen)) {
    Parser ahead = p.fork();
    VL_TRY(auto group, ahead.parse_group(Delim::Paren));
    Parser& content = group.first;
    if (content.peek(Kw{"crate"}) || content.peek(Kw{"self"}) || content.peek(Kw{"super"})) {
      TreeBuilder::Mark mark = content.mark();
      NodeId path = content.open(NodeKind::Path);
      NodeId seg = content.open(NodeKind::PathSegment);
      VL_TRY_STATUS(content.any_ident_node());
      content.close(seg);
      content.close(path);
      if (content.is_empty()) {
        p.advance_to(ahead);
        p.set_data(vis, static_cast<uint32_t>(VisKind::Restricted));
        p.close(vis);
        return ok_status();
      }
      content.rewind(mark);
    } else if (content.peek(Kw{"in"})) {
      content.eat(Kw{"in"});
      VL_TRY_STATUS(parse_path_mod_style(content));
      VL_TRY_STATUS(content.expect_end());
      p.advance_to(ahead);
      p.set_data(vis, static_cast<uint32_t>(VisKind::RestrictedIn));
      p.close(vis);
      return ok_status();
    }
  }
  p.close(vis);
  return ok_status();
}

namespace {

// attrs vis `unsafe`? ident `:` type (`=` expr)?
// e.g. `#[vorlin(clone)] pub name: String = String::new()`
auto parse_named_field(Parser& p) -> Status {
  NodeId field = p.open(NodeKind::Field);
  p.set_flag(field, kFlagNamed);
  VL_TRY_STATUS(parse_outer_attributes(p));
  VL_TRY_STATUS(parse_visibility(p));
  if (p.peek(Kw{"unsafe"}) && p.peek_any_ident(1) && p.peek3(Punct{":"})) {
    p.eat(Kw{"unsafe"});
    p.set_flag(field, kFlagUnsafe);
  }
  bool unnamed = p.peek(Kw{"_"});
  if (unnamed) {
    VL_TRY_STATUS(p.any_ident_node());
  } else {
    VL_TRY_STATUS(p.ident_node());
  }
  VL_TRY_STATUS(p.expect_punct(':'));
  if (unnamed && (p.peek(Kw{"struct"}) || (p.peek(Kw{"union"}) && p.peek2(kBrace)))) {
    // An anonymous struct or union type: `_: struct { .. }`, kept as tokens.
    uint32_t begin = p.pos();
    NodeId ty = p.open(NodeKind::TypeVerbatim);
    p.skip_tree();
    VL_TRY_STATUS(static_cast<ParseStream&>(p).parse_group(Delim::Brace));
    p.builder().leaf(NodeKind::Tokens, begin, p.pos());
    p.close(ty);
  } else {
    VL_TRY_STATUS(parse_type(p));
  }
  if (p.peek(Punct{"="}) && !p.peek(Punct{"=="})) {
    p.eat_punct('=');
    p.set_flag(field, kFlagDefault);
    VL_TRY_STATUS(parse_expr(p));
  }
  p.close(field);
  return ok_status();
}

// attrs vis type
auto parse_unnamed_field(Parser& p) -> Status {
  NodeId field = p.open(NodeKind::Field);
  VL_TRY_STATUS(parse_outer_attributes(p));
  VL_TRY_STATUS(parse_visibility(p));
  VL_TRY_STATUS(parse_type(p));
  p.close(field);
  return ok_status();
}

// `{` fields `}` or `(` fields `)`: a FieldsNamed or FieldsUnnamed node.
auto parse_fields(Parser& p, bool named) -> Status {
  NodeId node = p.open(named ? NodeKind::FieldsNamed : NodeKind::FieldsUnnamed);
  VL_TRY(auto group, p.parse_group(named ? Delim::Brace : Delim::Paren));
  VL_TRY_STATUS(
      parse_terminated(group.first, node, named ? parse_named_field : parse_unnamed_field));
  p.close(node);
  return ok_status();
}

// A FieldsUnit node, covering nothing.
void unit_fields(Parser& p) { p.close(p.open(NodeKind::FieldsUnit)); }

// attrs vis ident fields? (`=` expr)?
// e.g. `#[default] A { x: u8 } = 3`
auto parse_variant(Parser& p) -> Status {
  NodeId node = p.open(NodeKind::Variant);
  VL_TRY_STATUS(parse_outer_attributes(p));
  VL_TRY_STATUS(parse_visibility(p));
  VL_TRY_STATUS(p.ident_node());
  if (p.peek(kBrace)) {
    VL_TRY_STATUS(parse_fields(p, true));
  } else if (p.peek(kParen)) {
    VL_TRY_STATUS(parse_fields(p, false));
  } else {
    unit_fields(p);
  }
  if (p.peek(Punct{"="}) && !p.peek(Punct{"=="})) {
    p.eat_punct('=');
    p.set_flag(node, kFlagDefault);
    VL_TRY_STATUS(parse_expr(p));
  }
  p.close(node);
  return ok_status();
}

// where? `{` fields `}`  |  `(` fields `)` where? `;`  |  where? `;`
auto parse_struct_body(Parser& p) -> Status {
  NodeId data = p.open(NodeKind::DataStruct);
  Lookahead look = p.lookahead();
  bool has_where = false;
  if (look.peek(Kw{"where"})) {
    VL_TRY_STATUS(parse_where_clause(p));
    has_where = true;
    look.reset();
  }
  if (!has_where && look.peek(kParen)) {
    VL_TRY_STATUS(parse_fields(p, false));
    look.reset();
    if (look.peek(Kw{"where"})) {
      VL_TRY_STATUS(parse_where_clause(p));
      look.reset();
    }
    if (!look.peek(Punct{";"})) {
      return look.error();
    }
    p.eat_punct(';');
    p.set_flag(data, kFlagSemi);
    p.close(data);
    return ok_status();
  }
  if (look.peek(kBrace)) {
    VL_TRY_STATUS(parse_fields(p, true));
    p.close(data);
    return ok_status();
  }
  if (look.peek(Punct{";"})) {
    unit_fields(p);
    p.eat_punct(';');
    p.set_flag(data, kFlagSemi);
    p.close(data);
    return ok_status();
  }
  return look.error();
}

}  // namespace

// attrs vis (`struct` | `enum` | `union`) ident generics body
// e.g. `#[derive(VorLin)] pub struct S<'a, T> where T: 'a { x: &'a T }`
auto parse_derive_input(Parser& p) -> Status {
  NodeId item = p.open(NodeKind::DeriveInput);
  VL_TRY_STATUS(parse_outer_attributes(p));
  VL_TRY_STATUS(parse_visibility(p));
  Lookahead look = p.lookahead();
  NodeKind kind = NodeKind::DataStruct;
  if (!look.peek(Kw{"struct"})) {
    if (look.peek(Kw{"enum"})) {
      kind = NodeKind::DataEnum;
    } else if (p.peek(Kw{"union"}) && p.peek2(kIdent)) {
      // `union` is a keyword only in front of the item's name.
      kind = NodeKind::DataUnion;
    } else {
      look.expected(Kw{"union"});
      return look.error();
    }
  }
  p.set_data(item, p.index_ahead(0));
  p.skip_tree();
  VL_TRY_STATUS(p.ident_node());
  VL_TRY_STATUS(parse_generics(p));
  if (kind == NodeKind::DataStruct) {
    VL_TRY_STATUS(parse_struct_body(p));
    p.close(item);
    return ok_status();
  }
  NodeId data = p.open(kind);
  VL_TRY_STATUS(parse_where_clause(p));
  if (kind == NodeKind::DataEnum) {
    VL_TRY(auto group, p.parse_group(Delim::Brace));
    VL_TRY_STATUS(parse_terminated(group.first, data, parse_variant));
  } else {
    VL_TRY_STATUS(parse_fields(p, true));
  }
  p.close(data);
  p.close(item);
  return ok_status();
}

}  // namespace vl
