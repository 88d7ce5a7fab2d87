/*
 * Decides whether a URL may be handed to the system browser, by splitting it by hand into scheme,
 * authority and port and refusing whatever does not fit. Every refusal carries the same error
 * text, so callers cannot tell the reasons apart. check_interface_link runs the wider check first
 * and then narrows the scheme to https.
 */
#include "external_link.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace quorvel {
namespace {

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool has_forbidden_characters(std::string_view url) {
  return std::any_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // The unsigned cast matters: where char is signed, UTF-8 bytes would be negative and count as
    // below 0x20. Browsers read a backslash as a slash in https URLs, which would move the end of
    // the host.
    return byte <= 0x20 || byte == 0x7F || c == '\\';
  });
}

struct Authority {
  std::string_view host;
  std::string_view port;
  bool has_port = false;
};

bool split_authority(std::string_view authority, Authority& out) {
  std::size_t host_end = 0;
  // The brackets keep an IPv6 address's own colons out of the port search: "[::1]:8080" splits
  // into "[::1]" and "8080".
  if (authority.starts_with('[')) {
    host_end = authority.find(']');
    if (host_end == std::string_view::npos) return false;
    ++host_end;
  } else {
    host_end = std::min(authority.find(':'), authority.size());
  }
  out.host = authority.substr(0, host_end);
  const std::string_view rest = authority.substr(host_end);
  if (rest.empty()) return true;
  if (rest.front() != ':') return false;
  out.has_port = true;
  out.port = rest.substr(1);
  // The length and digit tests come before std::stoul, so it can neither throw nor overflow.
  // "host:" and port 65536 are refused.
  return !out.port.empty() && out.port.size() <= 5 &&
         std::all_of(out.port.begin(), out.port.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
         std::stoul(std::string(out.port)) <= 65535;
}

// The local host by name, or by its one IPv4 and one IPv6 loopback address
// written the usual way. Other spellings (127.1, 0x7f.0.0.1, 127.0.0.2,
// [::ffff:127.0.0.1]) are refused rather than normalised.
bool is_loopback_host(std::string_view host) {
  const std::string lower = lowercase(host);
  return lower == "localhost" || lower == "127.0.0.1" || lower == "[::1]";
}

}  // namespace

Result<void> check_external_link(std::string_view url) {
  const Error invalid{std::string(kInvalidExternalLink)};
  if (url.empty() || has_forbidden_characters(url)) return invalid;

  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return invalid;
  const std::string scheme = lowercase(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return invalid;
  rest.remove_prefix(2);

  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // Only the authority is searched, so an "@" in the path or query is still accepted.
  if (authority.find('@') != std::string_view::npos) return invalid;
  Authority parts;
  if (!split_authority(authority, parts) || parts.host.empty()) return invalid;

  if (scheme == "https") return {};
  if (scheme == "http" && is_loopback_host(parts.host)) return {};
  return invalid;
}

Result<void> check_interface_link(std::string_view url) {
  if (Result<void> allowed = check_external_link(url); !allowed) return allowed;
  if (lowercase(url.substr(0, url.find(':'))) != "https") {
    return Error{std::string(kInvalidExternalLink)};
  }
  return {};
}

}  // namespace quorvel
