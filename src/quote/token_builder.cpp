/*
 * Holds the out-of-line path `rust<S>()` takes for one punctuation token.
 */
#include "quote/token_builder.h"

namespace vl {

// Alone, so `:` written twice stays two tokens, not `::`.
void TokenBuilder::punct_alone(char ch) { out_->punct(ch, Spacing::Alone, span_); }

}  // namespace vl
