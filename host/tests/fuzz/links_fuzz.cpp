// Links the page asks to open and navigations inside a view.

#include <algorithm>
#include <cctype>
#include <string>

#include "external_link.hpp"
#include "fuzz_support.hpp"
#include "navigation_rule.hpp"
#include "release_description.hpp"

namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char c) {
           return p == std::tolower(static_cast<unsigned char>(c));
         });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quorvel::NavigationVerdict;
  const std::string_view url = quorvel_fuzz::text_of(data, size);

  const bool accepted = quorvel::check_external_link(url).ok();
  if (accepted) {
    FUZZ_CHECK(std::none_of(url.begin(), url.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte <= 0x20 || byte == 0x7F || c == '\\';
    }));
    const bool https = starts_with_ignoring_case(url, "https://");
    FUZZ_CHECK(https || starts_with_ignoring_case(url, "http://"));
    // No credentials: nothing between "//" and the path may hold an "@".
    const std::string_view rest = url.substr(url.find("//") + 2);
    FUZZ_CHECK(rest.substr(0, rest.find_first_of("/?#")).find('@') == std::string_view::npos);
    // The update rule's idea of an https address agrees.
    if (https) FUZZ_CHECK(quorvel::is_https_url(url));
  }

  const NavigationVerdict plain = quorvel::decide_navigation(url, false);
  const NavigationVerdict clicked = quorvel::decide_navigation(url, true);
  // Only a click leaves the app, and only for a link the rule accepts.
  FUZZ_CHECK(plain != NavigationVerdict::kOpenExternally);
  if (clicked == NavigationVerdict::kOpenExternally) {
    FUZZ_CHECK(accepted);
    FUZZ_CHECK(plain == NavigationVerdict::kIgnore);
  }
  FUZZ_CHECK((plain == NavigationVerdict::kAllow) == (clicked == NavigationVerdict::kAllow));
  return 0;
}
