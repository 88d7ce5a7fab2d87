/*
 * Parses version text into its parts and orders two versions. parse_semver cuts from the right:
 * build metadata, then pre-release, then the three core numbers. Numbers stay text, so large ones
 * cannot overflow, but compare_numbers then depends on the parser having refused leading zeros.
 * Build metadata is kept but not compared, so 1.0.0+a and 1.0.0+b rank equal.
 */
#include "semver.hpp"

#include <algorithm>

namespace quorvel {
namespace {

bool is_digits(std::string_view text) {
  // The empty test is needed because all_of is true for empty text.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
  });
}

// A numeric part or numeric pre-release identifier: digits, "0" alone or
// no leading zero.
bool is_number(std::string_view text) {
  return is_digits(text) && (text.size() == 1 || text.front() != '0');
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    // Empty parts are kept, so "1..2" gives "1", "" and "2", and the caller's checks can refuse
    // the empty one.
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Numbers without leading zeros: the longer is the larger, then digit order.
std::strong_ordering compare_numbers(std::string_view a, std::string_view b) {
  // "10" against "9" is decided by length, 2 over 1; plain text order would put "9" higher.
  if (a.size() != b.size()) return a.size() <=> b.size();
  return a.compare(b) <=> 0;
}

std::strong_ordering compare_identifiers(std::string_view a, std::string_view b) {
  const bool a_number = is_digits(a);
  const bool b_number = is_digits(b);
  if (a_number && b_number) return compare_numbers(a, b);
  // A numeric identifier ranks below one with letters: 1.0.0-1 comes before 1.0.0-alpha.
  if (a_number != b_number) {
    return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  return a.compare(b) <=> 0;
}

}  // namespace

Result<SemVer> parse_semver(std::string_view text) {
  // Built before text is cut down, so the message shows the version as given, limited to 64
  // characters.
  const Error invalid{"Invalid version \"" + std::string(text.substr(0, 64)) + "\""};
  SemVer version;

  // Build metadata must go first because it may contain a dash: in "1.0.0+a-b" the dash does not
  // start a pre-release.
  const std::size_t plus = text.find('+');
  if (plus != std::string_view::npos) {
    const std::string_view build = text.substr(plus + 1);
    for (std::string_view identifier : split(build, '.')) {
      if (!is_identifier(identifier)) return invalid;
    }
    version.build = std::string(build);
    text = text.substr(0, plus);
  }

  // Only the first dash separates; "1.0.0-a-b" has the single identifier "a-b".
  const std::size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    for (std::string_view identifier : split(text.substr(dash + 1), '.')) {
      if (!is_identifier(identifier)) return invalid;
      // Refuses "01" here, while build metadata above may have leading zeros.
      if (is_digits(identifier) && !is_number(identifier)) return invalid;
      version.prerelease.emplace_back(identifier);
    }
    text = text.substr(0, dash);
  }

  const std::vector<std::string_view> core = split(text, '.');
  if (core.size() != 3) return invalid;
  for (std::string_view part : core) {
    if (!is_number(part)) return invalid;
  }
  version.major = std::string(core[0]);
  version.minor = std::string(core[1]);
  version.patch = std::string(core[2]);
  return version;
}

std::strong_ordering compare_semver(const SemVer& a, const SemVer& b) {
  for (auto order : {compare_numbers(a.major, b.major), compare_numbers(a.minor, b.minor),
                     compare_numbers(a.patch, b.patch)}) {
    if (std::is_neq(order)) return order;
  }
  // A release ranks above any of its pre-releases.
  if (a.prerelease.empty() || b.prerelease.empty()) {
    // On bools true ranks above false, so the side without a pre-release is greater, and two
    // releases are equal.
    return a.prerelease.empty() <=> b.prerelease.empty();
  }
  const std::size_t common = std::min(a.prerelease.size(), b.prerelease.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto order = compare_identifiers(a.prerelease[i], b.prerelease[i]);
    if (std::is_neq(order)) return order;
  }
  // All shared identifiers are equal, so the longer list ranks higher: 1.0.0-alpha comes before
  // 1.0.0-alpha.1.
  return a.prerelease.size() <=> b.prerelease.size();
}

}  // namespace quorvel
