#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The one kind of address from outside the app the host acts on: an agent
// sends the user to quorvel://authorize?request=<id> to answer its consent
// request. The desktop hands it over through the app's URL handler.
inline constexpr std::string_view kConsentLinkPrefix = "quorvel://authorize?request=";
inline constexpr std::size_t kMaxConsentRequestIdLength = 128;

// The request id of `link` when it is exactly a consent link: the scheme
// (in any case), the host "authorize" with no path, port or credentials,
// and a query of one `request` parameter whose value is 1 to 128 of
// A-Z a-z 0-9 "-" "_" (so nothing is percent-encoded), and no fragment.
// Anything else is refused.
std::optional<std::string> consent_request_of_link(std::string_view link);

// Whether the command-line argument is meant as a link of the app's scheme
// (valid or not), rather than a stray argument.
bool is_app_scheme_link(std::string_view argument);

// The interface's route for a request id already checked above:
// "#/integrations/authorize?request=<id>".
std::string consent_fragment(std::string_view request_id);

}  // namespace quorvel
