/* The C boundary between the Rust bridge and the C++ core. */
#ifndef VL_ABI_H
#define VL_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  VL_TOKEN_IDENT = 0,
  VL_TOKEN_PUNCT = 1,
  VL_TOKEN_LITERAL = 2,
  VL_TOKEN_OPEN = 3,
  VL_TOKEN_CLOSE = 4,
  /* Output only: a new string literal; the text is its unescaped value. */
  VL_TOKEN_STR_VALUE = 5
};

enum { VL_DELIM_PAREN = 0, VL_DELIM_BRACKET = 1, VL_DELIM_BRACE = 2, VL_DELIM_NONE = 3 };
enum { VL_SPACING_ALONE = 0, VL_SPACING_JOINT = 1 };

/* A span handle: (id << 1) | flag. Id 0 is the call site; other ids index
 * the bridge's span table. Flag 1 asks for call-site resolution located at
 * the span. */
typedef uint32_t VlSpan;

#define VL_NO_INDEX 0xFFFFFFFFu

/* One flat token record, 32 bytes. */
typedef struct VlToken {
  uint8_t kind;
  uint8_t spacing; /* punct */
  uint8_t delim;   /* open, close */
  uint8_t reserved;
  uint32_t ch;         /* punct: the character */
  VlSpan span;         /* token; open: opening delimiter; close: closing delimiter */
  VlSpan group_span;   /* open, close: the whole group */
  uint32_t text_begin; /* ident, literal, str value: offset into the text arena */
  uint32_t text_len;
  uint32_t source; /* output: index of the input token to copy verbatim, or VL_NO_INDEX */
  uint32_t match;  /* open: index of its close; close: of its open (filled by the core) */
} VlToken;

typedef struct VlInput {
  const VlToken* tokens;
  size_t len;
  const char* text;
  size_t text_len;
} VlInput;

typedef struct VlOutput VlOutput;

/* Expands one derive input. Never returns null and never throws; faults
 * come back as compile-error tokens. Free the result with vl_output_free. */
VlOutput* vl_expand(const VlInput* input);
/* The input back unchanged, through the same checks and conversions as
 * vl_expand: what crossing the boundary costs without the derive. */
VlOutput* vl_echo(const VlInput* input);
const VlToken* vl_output_tokens(const VlOutput* output, size_t* len);
const char* vl_output_text(const VlOutput* output, size_t* len);
void vl_output_free(VlOutput* output);

#ifdef __cplusplus
}
#endif

#endif
