// Printing of expressions: every token back with its span.
#include "syntax/expr.h"

namespace vl {
namespace {

// Turns an expression tree back into tokens, using the spans its nodes hold. to_tokens(const
// Expr&) is the way in: it visits the variant, writes the node's attributes, then picks the
// print_expr overload for that kind. The overloads write their own tokens in source order and call
// to_tokens again for child expressions, so nesting is handled by recursion and a child's
// attributes are written with it. Everything goes to the same `out`, so the order of calls is the
// order of tokens.
void print_expr_list(const Punctuated<Expr>& list, TokenStream& out) {
  for (size_t i = 0; i < list.values.size(); ++i) {
    to_tokens(list.values[i], out);
    // A trailing comma is kept: `a, b,` holds two values and two puncts, so a comma follows index
    // 1 too, while `a, b` holds one punct and ends bare.
    if (i < list.puncts.size()) {
      out.punct(',', Spacing::Alone, list.puncts[i]);
    }
  }
}

void print_group(Delim delim, const GroupSpans& spans, const Punctuated<Expr>& list,
                 TokenStream& out) {
  out.open(delim, spans);
  print_expr_list(list, out);
  out.close();
}

void print_label(const std::optional<Label>& label, TokenStream& out) {
  if (label) {
    to_tokens(label->name, out);
    out.punct(':', Spacing::Alone, label->colon_token);
  }
}

// The first `*` unwraps the optional and the second the Box. An absent expression writes nothing,
// which is how a bare `return` or an open range end comes out.
void print_opt(const std::optional<Box<Expr>>& e, TokenStream& out) {
  if (e) {
    to_tokens(**e, out);
  }
}

void print_expr(const ExprArray& e, TokenStream& out) {
  print_group(Delim::Bracket, e.bracket, e.elems, out);
}

void print_expr(const ExprAssign& e, TokenStream& out) {
  to_tokens(*e.left, out);
  out.punct('=', Spacing::Alone, e.eq_token);
  to_tokens(*e.right, out);
}

void print_expr(const ExprAsync& e, TokenStream& out) {
  out.ident("async", e.async_token);
  if (e.capture) {
    out.ident("move", *e.capture);
  }
  to_tokens(e.block, out);
}

void print_expr(const ExprAwait& e, TokenStream& out) {
  to_tokens(*e.base, out);
  out.punct('.', Spacing::Alone, e.dot_token);
  out.ident("await", e.await_token);
}

void print_expr(const ExprBecome& e, TokenStream& out) {
  out.ident("become", e.become_token);
  to_tokens(*e.expr, out);
}

// No parentheses are added for precedence. A sum put by hand on the left of a product prints as `a
// + b * c` unless the tree holds an ExprParen or ExprGroup there.
void print_expr(const ExprBinary& e, TokenStream& out) {
  to_tokens(*e.left, out);
  out.punct_run(e.op.text(), e.op.spans.data());
  to_tokens(*e.right, out);
}

void print_expr(const ExprBlock& e, TokenStream& out) {
  print_label(e.label, out);
  to_tokens(e.block, out);
}

void print_expr(const ExprBreak& e, TokenStream& out) {
  out.ident("break", e.break_token);
  if (e.label) {
    to_tokens(*e.label, out);
  }
  print_opt(e.expr, out);
}

void print_expr(const ExprCall& e, TokenStream& out) {
  to_tokens(*e.func, out);
  print_group(Delim::Paren, e.paren, e.args, out);
}

void print_expr(const ExprCast& e, TokenStream& out) {
  to_tokens(*e.expr, out);
  out.ident("as", e.as_token);
  to_tokens(*e.ty, out);
}

// The grammar fixes the order of the qualifiers, `for<..> const static async move`, and each is
// written on its own if present, so these blocks must keep their order.
void print_expr(const ExprClosure& e, TokenStream& out) {
  if (e.lifetimes) {
    to_tokens(*e.lifetimes, out);
  }
  if (e.constness) {
    out.ident("const", *e.constness);
  }
  if (e.movability) {
    out.ident("static", *e.movability);
  }
  if (e.asyncness) {
    out.ident("async", *e.asyncness);
  }
  if (e.capture) {
    out.ident("move", *e.capture);
  }
  // `||` is a joined pair.
  out.punct('|', e.inputs.empty() ? Spacing::Joint : Spacing::Alone, e.or1_token);
  for (size_t i = 0; i < e.inputs.values.size(); ++i) {
    to_tokens(e.inputs.values[i], out);
    if (i < e.inputs.puncts.size()) {
      out.punct(',', Spacing::Alone, e.inputs.puncts[i]);
    }
  }
  // This bar is Alone even for `||`: Joint on the first bar is what ties the pair, and what
  // follows here is the return type or the body.
  out.punct('|', Spacing::Alone, e.or2_token);
  if (e.output.arrow) {
    to_tokens(e.output, out);
  }
  to_tokens(*e.body, out);
}

void print_expr(const ExprConst& e, TokenStream& out) {
  out.ident("const", e.const_token);
  to_tokens(e.block, out);
}

void print_expr(const ExprContinue& e, TokenStream& out) {
  out.ident("continue", e.continue_token);
  if (e.label) {
    to_tokens(*e.label, out);
  }
}

void print_expr(const ExprField& e, TokenStream& out) {
  to_tokens(*e.base, out);
  // `t.0.1` is two nested fields, but `0.1` is read as one float literal. The inner field writes
  // `t`, the dot and the whole `0.1`; the outer one, marked Tail, must add neither dot nor member
  // after its base, or the `1` would come out twice. For a named member get_if gives null and the
  // normal path is taken.
  const auto* index = vl::get_if<Index>(&e.member.kind);
  if (index != nullptr && index->part == FloatPart::Tail) {
    // Printed with the float literal of the member before it.
    return;
  }
  out.punct('.', Spacing::Alone, e.dot_token);
  to_tokens(e.member, out);
}

void print_expr(const ExprForLoop& e, TokenStream& out) {
  print_label(e.label, out);
  out.ident("for", e.for_token);
  to_tokens(*e.pat, out);
  out.ident("in", e.in_token);
  to_tokens(*e.expr, out);
  to_tokens(e.body, out);
}

void print_expr(const ExprGroup& e, TokenStream& out) {
  out.open(Delim::None, e.group);
  to_tokens(*e.expr, out);
  out.close();
}

void print_expr(const ExprIf& e, TokenStream& out) {
  out.ident("if", e.if_token);
  to_tokens(*e.cond, out);
  to_tokens(e.then_branch, out);
  // The else branch is itself an expression, so `else if` needs no case here: to_tokens prints the
  // nested ExprIf, one level deeper for each link of the chain.
  if (e.else_branch) {
    out.ident("else", e.else_branch->else_token);
    to_tokens(*e.else_branch->expr, out);
  }
}

void print_expr(const ExprIndex& e, TokenStream& out) {
  to_tokens(*e.expr, out);
  out.open(Delim::Bracket, e.bracket);
  to_tokens(*e.index, out);
  out.close();
}

void print_expr(const ExprInfer& e, TokenStream& out) { out.ident("_", e.underscore_token); }

void print_expr(const ExprLet& e, TokenStream& out) {
  out.ident("let", e.let_token);
  to_tokens(*e.pat, out);
  out.punct('=', Spacing::Alone, e.eq_token);
  to_tokens(*e.expr, out);
}

void print_expr(const ExprLit& e, TokenStream& out) { to_tokens(e.lit, out); }

void print_expr(const ExprLoop& e, TokenStream& out) {
  print_label(e.label, out);
  out.ident("loop", e.loop_token);
  to_tokens(e.body, out);
}

void print_expr(const ExprMacro& e, TokenStream& out) { to_tokens(e.mac, out); }

void print_expr(const ExprMatch& e, TokenStream& out) {
  out.ident("match", e.match_token);
  to_tokens(*e.expr, out);
  out.open(Delim::Brace, e.brace);
  // Inner attributes belong inside the braces ahead of the first arm, so they come after open,
  // apart from the outer ones that to_tokens(const Expr&) has written.
  attrs_to_tokens(e.inner_attrs, out);
  for (const Arm& arm : e.arms) {
    attrs_to_tokens(arm.attrs, out);
    to_tokens(arm.pat, out);
    if (arm.guard) {
      out.ident("if", arm.guard->if_token);
      to_tokens(*arm.guard->cond, out);
    }
    out.punct_run("=>", arm.fat_arrow_token.data());
    to_tokens(*arm.body, out);
    // Each arm keeps its own comma instead of sharing a Punctuated list, since an arm with a block
    // body may go without one even between arms.
    if (arm.comma) {
      out.punct(',', Spacing::Alone, *arm.comma);
    }
  }
  out.close();
}

void print_expr(const ExprMethodCall& e, TokenStream& out) {
  to_tokens(*e.receiver, out);
  out.punct('.', Spacing::Alone, e.dot_token);
  to_tokens(e.method, out);
  if (e.turbofish) {
    to_tokens(*e.turbofish, out);
  }
  print_group(Delim::Paren, e.paren, e.args, out);
}

void print_expr(const ExprParen& e, TokenStream& out) {
  out.open(Delim::Paren, e.paren);
  to_tokens(*e.expr, out);
  out.close();
}

void print_expr(const ExprPath& e, TokenStream& out) { qpath_to_tokens(e.qself, e.path, out); }

void print_expr(const ExprRange& e, TokenStream& out) {
  print_opt(e.start, out);
  to_tokens(e.limits, out);
  print_opt(e.end, out);
}

void print_expr(const ExprRawAddr& e, TokenStream& out) {
  out.punct('&', Spacing::Alone, e.and_token);
  out.ident("raw", e.raw_token);
  if (e.mut_token) {
    out.ident("mut", *e.mut_token);
  } else if (e.const_token) {
    out.ident("const", *e.const_token);
  }
  to_tokens(*e.expr, out);
}

void print_expr(const ExprReference& e, TokenStream& out) {
  out.punct('&', Spacing::Alone, e.and_token);
  if (e.mutability) {
    out.ident("mut", *e.mutability);
  }
  to_tokens(*e.expr, out);
}

void print_expr(const ExprRepeat& e, TokenStream& out) {
  out.open(Delim::Bracket, e.bracket);
  to_tokens(*e.expr, out);
  out.punct(';', Spacing::Alone, e.semi_token);
  to_tokens(*e.len, out);
  out.close();
}

void print_expr(const ExprReturn& e, TokenStream& out) {
  out.ident("return", e.return_token);
  print_opt(e.expr, out);
}

void print_expr(const ExprStruct& e, TokenStream& out) {
  qpath_to_tokens(e.qself, e.path, out);
  out.open(Delim::Brace, e.brace);
  for (size_t i = 0; i < e.fields.values.size(); ++i) {
    const FieldValue& f = e.fields.values[i];
    attrs_to_tokens(f.attrs, out);
    // The shorthand `S { x }` has no colon, and the name comes from f.expr alone; writing the
    // member as well would give `x x`.
    if (f.colon_token) {
      to_tokens(f.member, out);
      out.punct(':', Spacing::Alone, *f.colon_token);
    }
    to_tokens(*f.expr, out);
    if (i < e.fields.puncts.size()) {
      out.punct(',', Spacing::Alone, e.fields.puncts[i]);
    }
  }
  // A `rest` set without dot2_token is not printed. The comma before `..` is the last entry of
  // fields.puncts, so `S { a: 1, ..b }` holds one field and one punct.
  if (e.dot2_token) {
    out.punct_run("..", e.dot2_token->data());
    print_opt(e.rest, out);
  }
  out.close();
}

void print_expr(const ExprTry& e, TokenStream& out) {
  to_tokens(*e.expr, out);
  out.punct('?', Spacing::Alone, e.question_token);
}

void print_expr(const ExprTryBlock& e, TokenStream& out) {
  out.ident("try", e.try_token);
  to_tokens(e.block, out);
}

void print_expr(const ExprTuple& e, TokenStream& out) {
  print_group(Delim::Paren, e.paren, e.elems, out);
}

void print_expr(const ExprUnary& e, TokenStream& out) {
  // One character is written with one span, so this fits operators such as `-`, `!` and `*`; the
  // text must not be empty.
  out.punct(e.op.text()[0], Spacing::Alone, e.op.span);
  to_tokens(*e.expr, out);
}

void print_expr(const ExprUnsafe& e, TokenStream& out) {
  out.ident("unsafe", e.unsafe_token);
  to_tokens(e.block, out);
}

void print_expr(const ExprVerbatim& e, TokenStream& out) { out.append(e.tokens); }

void print_expr(const ExprWhile& e, TokenStream& out) {
  print_label(e.label, out);
  out.ident("while", e.while_token);
  to_tokens(*e.cond, out);
  to_tokens(e.body, out);
}

void print_expr(const ExprYield& e, TokenStream& out) {
  out.ident("yield", e.yield_token);
  print_opt(e.expr, out);
}

}  // namespace

void attrs_to_tokens(const std::vector<Attribute>& attrs, TokenStream& out) {
  for (const Attribute& a : attrs) {
    to_tokens(a, out);
  }
}

void to_tokens(const Expr& expr, TokenStream& out) {
  // Each alternative of expr.kind needs an `attrs` member and a print_expr overload, or the
  // generic lambda does not compile for it.
  vl::visit(
      [&out](const auto& e) {
        attrs_to_tokens(e.attrs, out);
        print_expr(e, out);
      },
      expr.kind);
}

}  // namespace vl
