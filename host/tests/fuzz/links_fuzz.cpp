// Links the page asks to open and navigations inside a view.

#include <algorithm>
#include <cctype>
#include <string>

#include "consent_link.hpp"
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
    // Plain http only to this computer, named one of three ways.
    if (!https) {
      const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
      const std::string_view host = authority.substr(
          0, authority.starts_with('[') ? authority.find(']') + 1 : authority.find(':'));
      std::string lower(host);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      FUZZ_CHECK(lower == "localhost" || lower == "127.0.0.1" || lower == "[::1]");
    }
  }

  // A consent link yields a short id of plain characters, which is the
  // whole rest of the link, and the route built from it holds nothing else.
  if (const auto request = quorvel::consent_request_of_link(url)) {
    FUZZ_CHECK(!request->empty() && request->size() <= quorvel::kMaxConsentRequestIdLength);
    FUZZ_CHECK(std::all_of(request->begin(), request->end(), [](char c) {
      return std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_")
                 .find(c) != std::string_view::npos;
    }));
    FUZZ_CHECK(url.size() == quorvel::kConsentLinkPrefix.size() + request->size());
    FUZZ_CHECK(url.ends_with(*request));
    FUZZ_CHECK(quorvel::consent_fragment(*request) ==
               "#/integrations/authorize?request=" + *request);
    FUZZ_CHECK(!accepted);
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
