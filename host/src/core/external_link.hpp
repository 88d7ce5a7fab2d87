#pragma once

#include <string_view>

#include "result.hpp"

namespace quorvel {

inline constexpr std::string_view kInvalidExternalLink = "Invalid external link";

// Links the host may hand to the system browser: any https URL and
// http://localhost on any port. A URL carrying a user name or password is
// refused, as is anything with spaces, control characters or backslashes.
Result<void> check_external_link(std::string_view url);

}  // namespace quorvel
