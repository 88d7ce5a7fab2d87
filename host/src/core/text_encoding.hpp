#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// Decodes %XX escapes into raw bytes. A "%" not followed by two hex digits
// stays as it is.
std::string percent_decode(std::string_view text);

// Returns the text as valid UTF-8: every ill-formed sequence (a maximal
// invalid subpart) becomes U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace quorvel
