#include "consent_link.hpp"

#include <algorithm>
#include <cctype>

namespace quorvel {
namespace {

constexpr std::string_view kScheme = "quorvel:";

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// ASCII only, whatever the locale says about other bytes.
bool is_id_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

}  // namespace

std::optional<std::string> consent_request_of_link(std::string_view link) {
  if (!starts_with_ignoring_case(link, kScheme)) return std::nullopt;
  // After the scheme everything is compared exactly: the host, the single
  // parameter's name, and an id of plain characters up to the end.
  const std::string_view rest = link.substr(kScheme.size());
  const std::string_view expected = kConsentLinkPrefix.substr(kScheme.size());
  if (!rest.starts_with(expected)) return std::nullopt;
  const std::string_view id = rest.substr(expected.size());
  if (id.empty() || id.size() > kMaxConsentRequestIdLength) return std::nullopt;
  if (!std::all_of(id.begin(), id.end(), is_id_character)) return std::nullopt;
  return std::string(id);
}

bool is_app_scheme_link(std::string_view argument) {
  return starts_with_ignoring_case(argument, kScheme);
}

std::string consent_fragment(std::string_view request_id) {
  return "#/integrations/authorize?request=" + std::string(request_id);
}

}  // namespace quorvel
