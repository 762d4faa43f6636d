// Well-formed items built from the input bytes (attributes, generics, where
// clauses, fields, variants, types and expressions), optionally mutated at
// the token level, then lexed and expanded. An item left unmutated is valid
// Rust, so the derive must expand it or refuse it with one of its own
// refusals, never with a parse fault.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "invariants.h"
#include "lex/lexer.h"

namespace {

// Draws its choices from the provider and appends one lexeme per string to out_; render later
// turns the list into text. On spent input the provider returns the low end of a range, so pick
// gives 0 and chance gives false. Case 0 of the type, bound and expression switches therefore ends
// the recursion or leads straight to an end (`u8`, `Copy`, a literal). Keep the simplest form
// first when cases are added or reordered, or a short input could recurse without end.
class Gen {
 public:
  explicit Gen(FuzzedDataProvider& p) : p_(p) {}

  // Builds one item in source order: attributes, visibility, keyword, name, generics, body. Call
  // it once per Gen, because the lexeme list is moved out at the end.
  auto item() -> std::vector<std::string> {
    attrs(true);
    vis();
    switch (pick(3)) {
      case 0:
        emit("struct");
        emit(type_name());
        generics();
        switch (pick(3)) {
          // The where clause moves with the kind of struct: before the braces of named fields, but
          // after the parentheses of tuple fields, where a semicolon must close the item.
          case 0:
            where_clause();
            named_fields();
            break;
          case 1:
            tuple_fields();
            where_clause();
            emit(";");
            break;
          default:
            where_clause();
            emit(";");
        }
        break;
      case 1:
        emit("enum");
        emit(type_name());
        generics();
        where_clause();
        emit("{");
        // Zero to three variants, each with its comma, so `{ }` and a trailing comma both occur.
        for (size_t n = pick(4), i = 0; i < n; ++i) {
          variant();
          emit(",");
        }
        emit("}");
        break;
      // A union is valid Rust that the derive turns down, and is_refusal lists that message;
      // without the entry there, each unmutated union would abort the run.
      default:
        emit("union");
        emit(type_name());
        generics();
        where_clause();
        named_fields();
    }
    // out_ is a member, so a plain return would copy it; the move leaves the generator without its
    // lexemes.
    return std::move(out_);
  }

 private:
  // Returns 0 to n - 1. n must be at least 1, as n - 1 would wrap for 0. With n equal to 1 the
  // range is a single value and no input byte is used, which is how the depth limits below force a
  // case.
  auto pick(size_t n) -> size_t { return p_.ConsumeIntegralInRange<size_t>(0, n - 1); }
  auto chance() -> bool { return p_.ConsumeBool(); }
  void emit(std::string s) { out_.push_back(std::move(s)); }
  // N is deduced from the array, so a name added to a table is picked up without touching a count.
  template <size_t N>
  auto one(const char* const (&options)[N]) -> std::string {
    return options[pick(N)];
  }

  auto type_name() -> std::string {
    // Covers a raw identifier, non-ASCII letters and a leading underscore besides plain names.
    // Names are drawn independently, so two variants of one enum can share a name; that is still
    // fine for a parser.
    static constexpr const char* kNames[] = {"S", "Item", "r#Type", "Ünï", "_Priv", "E2"};
    return one(kNames);
  }
  auto field_name() -> std::string {
    static constexpr const char* kNames[] = {"a", "b", "r#type", "_x", "clone", "vorlin", "this", "é"};
    return one(kNames);
  }
  auto param_name() -> std::string {
    static constexpr const char* kNames[] = {"T", "U", "V", "A", "B", "Source"};
    return one(kNames);
  }
  auto lifetime() -> std::string {
    static constexpr const char* kNames[] = {"'a", "'b", "'vl", "'static", "'_", "'vl_inner"};
    return one(kNames);
  }

  // `#[...]` and doc comments; `item` adds the item-level may_borrow forms.
  void attrs(bool item_level) {
    // Up to two attributes. One in six is a doc comment, whose lone quote and backslash must not
    // start a literal or an escape in the lexer.
    for (size_t n = pick(3), i = 0; i < n; ++i) {
      if (pick(6) == 0) {
        emit("/// doc \" \\ text");
        continue;
      }
      emit("#");
      emit("[");
      attr_body(item_level);
      emit("]");
    }
  }

  void attr_body(bool item_level) {
    // Attribute arguments may stand in any of the three bracket kinds, so one pair is picked and
    // used for both ends to keep the groups balanced.
    static constexpr const char* kDelims[][2] = {{"(", ")"}, {"[", "]"}, {"{", "}"}};
    const auto* d = kDelims[pick(3)];
    // Cases 0 to 5 fit any position. With item_level set, 6 and 7 also occur and both fall to the
    // default, so the list form of may_borrow comes up in two of eight picks.
    switch (pick(item_level ? 8 : 6)) {
      case 0:
        emit("vorlin");
        emit(d[0]);
        emit("clone");
        emit(d[1]);
        break;
      case 1:
        emit("vorlin");
        emit(d[0]);
        emit("may_borrow");
        emit(d[1]);
        break;
      case 2:
        emit("doc");
        emit("=");
        emit("\"text\"");
        break;
      case 3:
        emit("derive");
        emit("(");
        emit("Clone");
        emit(",");
        emit("Copy");
        emit(")");
        break;
      case 4:
        emit("vorlin");
        emit(d[0]);
        for (size_t n = pick(3), i = 0; i < n; ++i) {
          token_soup();
        }
        emit(d[1]);
        break;
      case 5:
        emit("repr");
        emit("(");
        emit("C");
        emit(")");
        break;
      default:
        // Item-level `may_borrow(A, B)`, sometimes malformed.
        emit("vorlin");
        emit(d[0]);
        emit("may_borrow");
        if (chance()) {
          const auto* inner = kDelims[pick(3)];
          emit(inner[0]);
          for (size_t n = pick(4), i = 0; i < n; ++i) {
            if (i > 0) {
              emit(",");
            }
            // One entry in five is a stray lexeme instead of a parameter name, which yields lists
            // such as `may_borrow(T, =, U)`. The brackets stay balanced, so the item as a whole
            // still parses.
            pick(5) == 0 ? token_soup() : emit(param_name());
          }
          if (chance()) {
            emit(",");
          }
          emit(inner[1]);
        } else if (chance()) {
          emit("=");
          emit("\"T\"");
        }
        emit(d[1]);
    }
  }

  // Emits exactly one lexeme and no bracket. The macro case in atom relies on the count to find
  // its opening delimiter again.
  void token_soup() {
    static constexpr const char* kSoup[] = {"clone", "may_borrow", ",", "=", "1", "\"s\"", "::", "T", "'a", "#"};
    emit(one(kSoup));
  }

  void vis() {
    switch (pick(6)) {
      case 0:
        break;
      case 1:
        emit("pub");
        break;
      case 2:
        emit("pub");
        emit("(");
        emit("crate");
        emit(")");
        break;
      case 3:
        emit("pub");
        emit("(");
        emit("super");
        emit(")");
        break;
      case 4:
        // A path longer than one word needs `in`: `pub(in crate::m)`, while `crate`, `super` and
        // `self` stand alone.
        emit("pub");
        emit("(");
        emit("in");
        emit("crate");
        emit("::");
        emit("m");
        emit(")");
        break;
      default:
        emit("pub");
        emit("(");
        emit("self");
        emit(")");
    }
  }

  // Lifetimes come before type and const parameters, as Rust requires. The list may end up as
  // `<>`, which is valid.
  void generics() {
    if (chance()) {
      return;
    }
    emit("<");
    bool first = true;
    // Writes the comma before each parameter but the first, across both loops, so that the first
    // type parameter after a lifetime is separated too.
    auto sep = [&] {
      if (!first) {
        emit(",");
      }
      first = false;
    };
    // At most two lifetimes, enough to reach the derive's refusal of multiple lifetime parameters.
    for (size_t n = pick(3), i = 0; i < n; ++i) {
      sep();
      attrs(false);
      emit(i == 0 ? "'a" : i == 1 ? "'b" : "'c");
      if (chance()) {
        emit(":");
        lifetime_bounds();
      }
    }
    for (size_t n = pick(4), i = 0; i < n; ++i) {
      sep();
      // One parameter in four is a const. It takes a type after the colon and a const argument as
      // its default, so it skips the bounds and type default below.
      if (pick(4) == 0) {
        attrs(false);
        emit("const");
        emit(i == 0 ? "N" : "M");
        emit(":");
        emit(chance() ? "usize" : "bool");
        if (chance()) {
          emit("=");
          const_arg();
        }
        continue;
      }
      attrs(false);
      emit(param_name());
      if (chance()) {
        emit(":");
        bounds(0);
      }
      if (pick(4) == 0) {
        emit("=");
        type(0);
      }
    }
    // A trailing comma is valid only after a parameter; `first` still being true means the list is
    // empty, and `<,>` would not parse.
    if (!first && chance()) {
      emit(",");
    }
    emit(">");
  }

  void lifetime_bounds() {
    // One to three bounds: pick(3) gives 0 to 2, and the added 1 keeps the colon before this call
    // from standing alone.
    for (size_t n = pick(3) + 1, i = 0; i < n; ++i) {
      if (i > 0) {
        emit("+");
      }
      emit(lifetime());
    }
  }

  void bounds(int depth) {
    for (size_t n = pick(3) + 1, i = 0; i < n; ++i) {
      if (i > 0) {
        emit("+");
      }
      bound(depth);
    }
  }

  // Bounds of `dyn` and `impl`: a trait first.
  void trait_bounds(int depth) {
    // The opening bound is a trait because `dyn 'a` names no trait; a lifetime may only follow
    // after `+`.
    trait_bound(depth);
    if (chance()) {
      emit("+");
      chance() ? emit(lifetime()) : trait_bound(depth);
    }
  }

  void trait_bound(int depth) {
    // Past depth 2 the range shrinks to one value, so only `Copy` is left and nested bounds stop.
    switch (pick(depth > 2 ? 1 : 3)) {
      case 0:
        emit("Copy");
        break;
      case 1:
        emit("Iterator");
        emit("<");
        emit("Item");
        emit("=");
        type(depth + 1);
        emit(">");
        break;
      default:
        emit("for");
        emit("<");
        emit("'x");
        emit(">");
        emit("FnOnce");
        emit("(");
        emit("&");
        emit("'x");
        emit("u8");
        emit(")");
    }
  }

  void bound(int depth) {
    switch (pick(depth > 2 ? 1 : 7)) {
      case 0:
        emit("Copy");
        break;
      case 1:
        emit(lifetime());
        break;
      case 2:
        emit("?");
        emit("Sized");
        break;
      case 3:
        // A higher-ranked bound such as `for<'x> Fn(&'x u8) -> u8`. Both inner types come from
        // type_no_bounds, since a bare `+` after `&'x` or `->` would be ambiguous.
        emit("for");
        emit("<");
        emit("'x");
        emit(">");
        emit("Fn");
        emit("(");
        emit("&");
        emit("'x");
        type_no_bounds(depth + 1);
        emit(")");
        emit("->");
        type_no_bounds(depth + 1);
        break;
      // Rust allows a trait bound in parentheses, so the parser has to look inside them.
      case 4:
        emit("(");
        emit("Clone");
        emit(")");
        break;
      case 5:
        emit("Iterator");
        emit("<");
        emit("Item");
        emit("=");
        type(depth + 1);
        emit(">");
        break;
      default:
        emit("vorlin");
        emit("::");
        emit("VorLin");
        emit("<");
        emit(lifetime());
        emit(",");
        type(depth + 1);
        emit(">");
    }
  }

  void where_clause() {
    if (chance()) {
      return;
    }
    // pick(3) may give 0 and leave a bare `where`, which Rust accepts with no predicates.
    emit("where");
    size_t n = pick(3);
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) {
        emit(",");
      }
      switch (pick(3)) {
        case 0:
          type(1);
          emit(":");
          bounds(1);
          break;
        case 1:
          emit("'a");
          emit(":");
          lifetime_bounds();
          break;
        // The `for<'x>` binder belongs to the whole predicate here and covers the type on the
        // left, unlike the one inside a bound.
        default:
          emit("for");
          emit("<");
          emit("'x");
          emit(">");
          emit("&");
          emit("'x");
          type_no_bounds(1);
          emit(":");
          bounds(1);
      }
    }
    // With no predicate there is nothing for a comma to end, so `where ,` is kept out.
    if (n > 0 && chance()) {
      emit(",");
    }
  }

  void named_fields() {
    emit("{");
    for (size_t n = pick(4), i = 0; i < n; ++i) {
      attrs(false);
      vis();
      emit(field_name());
      emit(":");
      type(0);
      // Commas between fields are required and the last one is optional. For two fields, i = 0
      // gives 1 < 2 and emits without drawing a bool; i = 1 gives 2 < 2, so chance decides.
      if (i + 1 < n || chance()) {
        emit(",");
      }
    }
    emit("}");
  }

  void tuple_fields() {
    emit("(");
    for (size_t n = pick(4), i = 0; i < n; ++i) {
      attrs(false);
      vis();
      type(0);
      if (i + 1 < n || chance()) {
        emit(",");
      }
    }
    emit(")");
  }

  void variant() {
    attrs(false);
    emit(type_name());
    switch (pick(3)) {
      case 0:
        break;
      case 1:
        named_fields();
        break;
      default:
        tuple_fields();
    }
    // One variant in four gets a discriminant, whatever its shape, so `V(u8) = 1` occurs as well
    // as `V = 1`.
    if (pick(4) == 0) {
      emit("=");
      expr(0);
    }
  }

  // Writes one to three arguments: types, lifetimes, constants, associated type bindings (`Item =
  // u8`) and associated type bounds (`Out: Copy`).
  void path_args(int depth) {
    emit("<");
    for (size_t n = pick(3) + 1, i = 0; i < n; ++i) {
      if (i > 0) {
        emit(",");
      }
      switch (pick(5)) {
        case 0:
          type(depth + 1);
          break;
        case 1:
          emit(lifetime());
          break;
        case 2:
          const_arg();
          break;
        case 3:
          emit("Item");
          emit("=");
          type(depth + 1);
          break;
        default:
          emit("Out");
          emit(":");
          bounds(depth + 1);
      }
    }
    emit(">");
  }

  void const_arg() {
    switch (pick(3)) {
      case 0:
        emit("3");
        break;
      // An expression goes in braces as a generic argument, since the `>` of a bare `a > b` would
      // close the argument list.
      case 1:
        emit("{");
        tail_expr(1);
        emit("}");
        break;
      default:
        emit("true");
    }
  }

  // Takes no depth limit of its own: path_args and the `Fn` form go back to type with a greater
  // depth. The chain ends because each round uses input bytes, and spent input picks case 0, a
  // plain name.
  void type_path(int depth) {
    switch (pick(6)) {
      case 0:
        emit(param_name());
        break;
      case 1:
        emit("::");
        emit("std");
        emit("::");
        emit("vec");
        emit("::");
        emit("Vec");
        path_args(depth);
        break;
      case 2:
        emit("Cow");
        path_args(depth);
        break;
      case 3:
        emit("crate");
        emit("::");
        emit("m");
        emit("::");
        emit(type_name());
        break;
      case 4:
        emit("Self");
        break;
      default:
        emit("Fn");
        emit("(");
        for (size_t n = pick(3), i = 0; i < n; ++i) {
          if (i > 0) {
            emit(",");
          }
          type(depth + 1);
        }
        emit(")");
        if (chance()) {
          emit("->");
          type_no_bounds(depth + 1);
        }
    }
  }

  void type(int depth) {
    // Past depth 3 only `u8` and a path remain, which cuts off the forms that nest directly.
    switch (pick(depth > 3 ? 2 : 16)) {
      case 0:
        emit("u8");
        break;
      case 1:
        type_path(depth);
        break;
      // Two case labels share the reference form, so it comes up twice as often as the others.
      case 2:
      case 3:
        emit("&");
        if (chance()) {
          emit(lifetime());
        }
        if (chance()) {
          emit("mut");
        }
        type_no_bounds(depth + 1);
        break;
      case 4:
        emit("*");
        emit(chance() ? "const" : "mut");
        type_no_bounds(depth + 1);
        break;
      case 5:
        emit("[");
        type(depth + 1);
        emit("]");
        break;
      case 6:
        emit("[");
        type(depth + 1);
        emit(";");
        expr(depth + 1);
        emit("]");
        break;
      case 7:
        emit("(");
        // Each element carries its own comma, so one element gives the tuple `(u8,)`. With n = 0
        // the optional last type gives `(u8)`, a mere parenthesized type, and without it the
        // result is the unit `()`.
        for (size_t n = pick(3), i = 0; i < n; ++i) {
          type(depth + 1);
          emit(",");
        }
        if (chance()) {
          type(depth + 1);
        }
        emit(")");
        break;
      case 8:
        emit("!");
        break;
      case 9:
        // The qualifiers have a fixed order in Rust, `unsafe extern "C" fn`, and each is optional
        // by itself.
        if (chance()) {
          emit("unsafe");
        }
        if (chance()) {
          emit("extern");
          emit("\"C\"");
        }
        emit("fn");
        emit("(");
        for (size_t n = pick(3), i = 0; i < n; ++i) {
          // Parameters of a function pointer may be named or bare, so `_: u8` and `u8` are mixed
          // in one list.
          if (chance()) {
            emit("_");
            emit(":");
          }
          type(depth + 1);
          emit(",");
        }
        emit(")");
        if (chance()) {
          emit("->");
          type_no_bounds(depth + 1);
        }
        break;
      case 10:
        emit("dyn");
        trait_bounds(depth + 1);
        break;
      case 11:
        emit("impl");
        trait_bounds(depth + 1);
        break;
      case 12:
        emit("<");
        type(depth + 1);
        emit("as");
        emit("Trait");
        if (chance()) {
          path_args(depth);
        }
        emit(">");
        emit("::");
        emit("Assoc");
        break;
      case 13:
        emit("m");
        emit("!");
        emit("(");
        token_soup();
        emit(")");
        break;
      case 14:
        emit("for");
        emit("<");
        emit("'x");
        emit(">");
        emit("fn");
        emit("(");
        emit("&");
        emit("'x");
        emit("u8");
        emit(")");
        break;
      default:
        emit("_");
    }
  }

  // A type that may follow `&` or `*const`: bounds need parentheses there.
  void type_no_bounds(int depth) {
    // One in four is a trait object wrapped in parentheses, so that `&(dyn Copy + 'a)` keeps its
    // `+` away from the outer type.
    if (pick(4) == 0) {
      emit("(");
      emit("dyn");
      trait_bounds(depth + 1);
      emit(")");
      return;
    }
    switch (pick(depth > 3 ? 2 : 4)) {
      case 0:
        emit("u8");
        break;
      case 1:
        type_path(depth);
        break;
      case 2:
        emit("[");
        type(depth + 1);
        emit("]");
        break;
      default:
        emit("&");
        emit(lifetime());
        type_no_bounds(depth + 1);
    }
  }

  // An operand: no operator binds looser inside it.
  void atom(int depth) {
    // Past depth 3 the choice is a literal, a name or the `size_of` call. The call still holds a
    // type, but expr drops its other forms at that depth as well.
    switch (pick(depth > 3 ? 3 : 14)) {
      case 0: {
        static constexpr const char* kLits[] = {"1",   "0x1F",  "1_000usize", "2.5", "'c'",  "b'x'",
                                                "\"s\"", "r#\"x\"#", "b\"by\"",     "true", "1e3", "'\\u{41}'"};
        emit(one(kLits));
        break;
      }
      case 1:
        emit(chance() ? "N" : "CONST");
        break;
      case 2:
        emit("core");
        emit("::");
        emit("mem");
        emit("::");
        emit("size_of");
        // The `::` before `<` is needed in an expression; without it `size_of < T` would read as a
        // comparison.
        emit("::");
        emit("<");
        type(depth + 1);
        emit(">");
        emit("(");
        emit(")");
        break;
      case 3:
        emit("(");
        expr(depth + 1);
        emit(")");
        break;
      case 4:
        block(depth + 1);
        break;
      case 5:
        emit("if");
        atom(depth + 1);
        block(depth + 1);
        emit("else");
        block(depth + 1);
        break;
      case 6:
        emit("match");
        atom(depth + 1);
        emit("{");
        emit("_");
        emit("=>");
        tail_expr(depth + 1);
        emit(",");
        emit("}");
        break;
      case 7:
        emit("[");
        expr(depth + 1);
        emit(";");
        emit("2");
        emit("]");
        break;
      // A cast or a pair, both in parentheses. A bare `x as u8 < y` would read the `<` as the
      // start of generic arguments to `u8`.
      case 8:
        emit("(");
        expr(depth + 1);
        if (chance()) {
          emit("as");
          emit("u8");
        } else {
          emit(",");
          expr(depth + 1);
        }
        emit(")");
        break;
      // Method call, field or tuple index. render puts spaces around the dot, so an integer
      // operand gives `1 . 0`, three tokens, and not the float `1.0`.
      case 9:
        atom(depth + 1);
        emit(".");
        emit(chance() ? "len" : "0");
        if (chance()) {
          emit("(");
          emit(")");
        }
        break;
      case 10:
        atom(depth + 1);
        emit("[");
        expr(depth + 1);
        emit("]");
        break;
      // A closure body runs as far to the right as it can, so the parentheses stop it from taking
      // in an operator that follows.
      case 11:
        emit("(");
        emit("|");
        emit("x");
        emit(":");
        emit("u8");
        emit("|");
        expr(depth + 1);
        emit(")");
        break;
      case 12:
        emit("m");
        emit("!");
        emit(chance() ? "[" : "(");
        token_soup();
        // The closing bracket must match the one drawn two lines up. token_soup added one lexeme,
        // so the last element is the soup and the one before it is the opening bracket.
        emit(out_[out_.size() - 2] == "[" ? "]" : ")");
        break;
      default:
        emit("unsafe");
        block(depth + 1);
    }
  }

  // Ends in a tail expression after up to two statements, a `let` and a nested `const` item. Going
  // through tail_expr matters because the tail stands where a statement could start.
  void block(int depth) {
    emit("{");
    if (chance()) {
      emit("let");
      emit("x");
      if (chance()) {
        emit(":");
        type(depth + 1);
      }
      emit("=");
      expr(depth + 1);
      emit(";");
    }
    if (pick(4) == 0) {
      emit("const");
      emit("C");
      emit(":");
      emit("u8");
      emit("=");
      emit("1");
      emit(";");
    }
    tail_expr(depth + 1);
    emit("}");
  }

  // An expression in statement position or as a match arm's body: one that
  // starts like a block goes in parentheses, or it would end there.
  void tail_expr(int depth) {
    // Remembers where the expression begins, as its first lexeme decides whether it needs
    // wrapping. expr emits at least one lexeme, so the index is valid afterwards.
    size_t start = out_.size();
    expr(depth);
    const std::string& head = out_[start];
    if (head == "{" || head == "if" || head == "match" || head == "unsafe") {
      // Turns `{ 1 } + 2`, which would be read as a block followed by a stray `+ 2`, into `( { 1 }
      // + 2 )`. The insert moves the lexemes, so `head` must not be used after it.
      out_.insert(out_.begin() + static_cast<ptrdiff_t>(start), "(");
      emit(")");
    }
  }

  void expr(int depth) {
    static constexpr const char* kOps[] = {"+",  "-",  "*",  "/",  "%",  "&",  "|", "^", "<<",
                                           ">>", "==", "!=", "<",  ">",  "<=", ">=", "&&", "||"};
    // At most one operator per level, with atoms on both sides. That rules out `a < b < c`, which
    // Rust rejects, while deeper nesting comes from atoms that bring their own parentheses.
    switch (pick(depth > 3 ? 1 : 4)) {
      case 0:
        atom(depth);
        break;
      case 1:
        atom(depth + 1);
        emit(one(kOps));
        atom(depth + 1);
        break;
      case 2:
        emit(chance() ? "-" : "!");
        atom(depth + 1);
        break;
      default:
        emit(chance() ? "&" : "*");
        atom(depth + 1);
    }
  }

  // Borrowed from the caller, which goes on drawing from the same provider in render once the item
  // is built.
  FuzzedDataProvider& p_;
  std::vector<std::string> out_;
};

// Token-level faults: delete, repeat, swap or replace a lexeme that is no
// delimiter, so the text still lexes.
auto mutate(FuzzedDataProvider& p, std::vector<std::string>& lexemes) -> bool {
  static constexpr const char* kPool[] = {",", ":", ";", "<", ">", "=", "'a", "T", "struct", "enum",
                                          "union", "where", "#", "!", "::", "->", "&", "mut", "1", "_"};
  // Brackets are left alone because an unbalanced group fails in the lexer, before the derive is
  // reached. A literal such as `"s"` is longer than one character and does not match.
  auto is_delim = [](const std::string& s) {
    return s.size() == 1 && std::string_view("()[]{}").find(s[0]) != std::string_view::npos;
  };
  bool changed = false;
  // Up to three rounds. The emptiness test protects the `size() - 1` below, since deletions shrink
  // the list.
  for (size_t n = p.ConsumeIntegralInRange<size_t>(0, 3), k = 0; k < n && !lexemes.empty(); ++k) {
    size_t i = p.ConsumeIntegralInRange<size_t>(0, lexemes.size() - 1);
    if (is_delim(lexemes[i])) {
      continue;
    }
    switch (p.ConsumeIntegralInRange<int>(0, 3)) {
      case 0:
        lexemes.erase(lexemes.begin() + static_cast<ptrdiff_t>(i));
        break;
      case 1:
        // The argument refers to an element of the same vector, which std::vector::insert is
        // required to handle.
        lexemes.insert(lexemes.begin() + static_cast<ptrdiff_t>(i), lexemes[i]);
        break;
      case 2:
        if (i + 1 < lexemes.size() && !is_delim(lexemes[i + 1])) {
          std::swap(lexemes[i], lexemes[i + 1]);
        }
        break;
      default:
        lexemes[i] = kPool[p.ConsumeIntegralInRange<size_t>(0, std::size(kPool) - 1)];
    }
    // Set even when the swap found no partner, so true means the item may differ. That errs on the
    // lenient side: the caller merely skips the check for valid items.
    changed = true;
  }
  return changed;
}

// Lexemes as text. `>` after `>` and `&` after `&` are sometimes written
// together, so the lexer joins them as the compiler's does.
auto render(FuzzedDataProvider& p, const std::vector<std::string>& lexemes) -> std::string {
  std::string text;
  for (size_t i = 0; i < lexemes.size(); ++i) {
    const std::string& s = lexemes[i];
    // `Vec < Vec < u8 > >` can so end in `>>`, and `& & u8` can start with `&&`. A bool is drawn
    // only for such pairs, so other lexemes use no input here.
    bool glue = i > 0 && ((s == ">" && lexemes[i - 1] == ">") || (s == "&" && lexemes[i - 1] == "&"));
    if (i > 0 && !(glue && p.ConsumeBool())) {
      // A `///` comment runs to the end of its line, so a newline has to follow it or the rest of
      // the item would be swallowed.
      text += s.rfind("///", 0) == 0 || lexemes[i - 1].rfind("///", 0) == 0 ? "\n" : " ";
    }
    text += s;
  }
  return text;
}

// The derive's refusals of a valid item, the depth limit among them: the
// generator's nesting of blocks and conditions inside const arguments can
// pass the 1024 levels the parsers follow.
auto is_refusal(std::string_view message) -> bool {
  return message == "unexpected unsupported untagged union" ||
         message.rfind("nesting too deep: ", 0) == 0 ||
         message == "derive(VorLin) cannot have multiple lifetime parameters" ||
         message.rfind("#[vorlin(may_borrow)] on the struct takes in a comma separated list", 0) == 0;
}

}  // namespace

// Generates an item, mutates about a quarter of them, renders and lexes the text, then runs the
// checked derive and the C boundary. Mutated items still go through both; they are only excused
// from having to lex and to expand.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider p(data, size);
  auto mutation_bytes = p.ConsumeIntegral<uint32_t>();
  Gen gen(p);
  std::vector<std::string> lexemes = gen.item();
  std::string mutation_seed(reinterpret_cast<const char*>(&mutation_bytes), sizeof mutation_bytes);
  // The mutator reads a copy of the four bytes instead of `p`, so mutating does not shift the
  // bytes that render draws. Its later draws find the copy spent and give 0, which means deleting
  // the first lexeme unless that is a bracket.
  FuzzedDataProvider mp(reinterpret_cast<const uint8_t*>(mutation_seed.data()), mutation_seed.size());
  // Empty input gives 0, which passes the test, but mutate then draws zero rounds and returns
  // false, so the item counts as valid.
  bool mutated = (mutation_bytes & 3U) == 0 && mutate(mp, lexemes);
  std::string text = render(p, lexemes);

  vl::LexResult lexed = vl::lex(text);
  if (!lexed.ok()) {
    if (!mutated) {
      std::fprintf(stderr, "generated item does not lex: %s\n%s\n", lexed.error->message.c_str(), text.c_str());
      std::abort();
    }
    return 0;
  }
  const vl::TokenStream& in = lexed.source->tokens;
  vl::TokenStream out = vl::fuzz::derive_checked(in);
  if (!mutated && vl::fuzz::is_compile_error(out) && !is_refusal(vl::fuzz::compile_error_message(out))) {
    // The message is a string_view, which need not end in a null byte, so it is copied to a string
    // for `%s`.
    std::fprintf(stderr, "valid item refused: %s\n%s\n", std::string(vl::fuzz::compile_error_message(out)).c_str(),
                 text.c_str());
    std::abort();
  }
  vl::fuzz::check_c_boundary(in, out);
  return 0;
}
