#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"

namespace quorvel {

// A semantic version (semver 2.0): MAJOR.MINOR.PATCH, optional pre-release
// identifiers after "-", optional build metadata after "+". Numbers are kept
// as their digits so that any size compares correctly.
struct SemVer {
  std::string major;
  std::string minor;
  std::string patch;
  std::vector<std::string> prerelease;
  std::string build;  // ignored by comparisons
};

// Strict parse: no leading "v", no leading zeros in numeric parts, no empty
// identifiers.
Result<SemVer> parse_semver(std::string_view text);

// Precedence: numbers first, then a release ranks above its pre-releases,
// then pre-release identifiers one by one (numeric below alphanumeric).
// Build metadata does not count.
std::strong_ordering compare_semver(const SemVer& a, const SemVer& b);

}  // namespace quorvel
