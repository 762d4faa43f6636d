// Unicode Normalization Form C, which the compiler applies to identifiers.
#pragma once

#include <string>
#include <string_view>

namespace vl {

// `text` (well-formed UTF-8) in NFC. Text without non-ASCII characters comes
// back unchanged.
auto nfc_normalize(std::string_view text) -> std::string;

}  // namespace vl
