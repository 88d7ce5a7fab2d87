#pragma once

#include <string_view>

#include "result.hpp"

namespace quorvel {

inline constexpr std::string_view kInvalidExternalLink = "Invalid external link";

// Links the host may hand to the system browser: any https URL and
// loopback http (localhost, 127.0.0.1 or [::1]) on any port, where local
// agents take their OAuth return. A URL carrying a user name or password is
// refused, as is anything with spaces, control characters or backslashes.
Result<void> check_external_link(std::string_view url);

// The narrower rule of the links the interface itself opens (its
// openExternal): https only, again without a user name or password. A page
// that leaves the view by itself, through a link opened in a new window (a
// middle click, target=_blank, window.open), is held to this one.
Result<void> check_interface_link(std::string_view url);

}  // namespace quorvel
