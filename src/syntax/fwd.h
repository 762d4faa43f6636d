// Forward declarations shared by the syntax families, and the expression
// entry points that types, generics and items call.
#pragma once

#include "parse/error.h"

namespace vl {

class ParseStream;
class TokenStream;

struct Expr;
struct Type;
struct TypeParamBound;
struct Pat;

// Expressions (syntax/expr*.cpp).
// A whole expression, as in an array length or a discriminant.
auto parse_expr(ParseStream& in) -> Parsed<Expr>;
// A const generic argument or a const parameter's default: a literal,
// `-` literal, a block, or a path.
auto parse_const_argument(ParseStream& in) -> Parsed<Expr>;
void to_tokens(const Expr& expr, TokenStream& out);

// Types (syntax/ty.cpp).
auto parse_type(ParseStream& in) -> Parsed<Type>;
void to_tokens(const Type& ty, TokenStream& out);

}  // namespace vl
