// Release descriptions from the update endpoint and version ordering.
//
// The whole input is a release description; its lines are also versions,
// and over every pair and triple of those that parse the ordering must be
// a total order.

#include <compare>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "release_description.hpp"
#include "semver.hpp"

namespace {

using quorvel::compare_semver;
using quorvel::SemVer;

// Writes a version back from its fields, so a character lost or changed by the parser shows up
// against the input line. The first prerelease part follows "-", later ones ".": parts rc and 1
// become "-rc.1".
std::string text_of(const SemVer& version) {
  std::string text = version.major + "." + version.minor + "." + version.patch;
  for (std::size_t i = 0; i < version.prerelease.size(); ++i) {
    text += (i == 0 ? "-" : ".") + version.prerelease[i];
  }
  if (!version.build.empty()) text += "+" + version.build;
  return text;
}

// Build metadata is left out on purpose: 1.0.0+a and 1.0.0+b rank the same in Semantic Versioning.
bool same_precedence(const SemVer& a, const SemVer& b) {
  return a.major == b.major && a.minor == b.minor && a.patch == b.patch &&
         a.prerelease == b.prerelease;
}

void check_order(const std::vector<SemVer>& versions) {
  for (const SemVer& a : versions) {
    FUZZ_CHECK(compare_semver(a, a) == std::strong_ordering::equal);
    for (const SemVer& b : versions) {
      const std::strong_ordering ab = compare_semver(a, b);
      // Comparing 0 with an ordering flips it: if b against a is less, this side becomes greater,
      // as a against b must be.
      FUZZ_CHECK(ab == (0 <=> compare_semver(b, a)));
      FUZZ_CHECK(std::is_eq(ab) == same_precedence(a, b));
      for (const SemVer& c : versions) {
        // Transitivity, tested only where a <= b and b <= c hold. The loops visit each triple in
        // every arrangement, so skipping the others loses nothing.
        if (std::is_lteq(ab) && std::is_lteq(compare_semver(b, c))) {
          FUZZ_CHECK(std::is_lteq(compare_semver(a, c)));
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = quorvel_fuzz::text_of(data, size);

  std::vector<SemVer> versions;
  // A known version goes in first, so even a single parsed line has something to be compared with.
  if (const auto running = quorvel::parse_semver("1.0.11")) versions.push_back(*running);
  for (std::string_view line : quorvel_fuzz::split(text, '\n')) {
    // check_order walks every triple, so the list is kept short: nine here and perhaps the
    // release's own make ten, or 1000 triples.
    if (versions.size() == 9) break;
    if (auto version = quorvel::parse_semver(line)) {
      // What parses is exactly what the fields say.
      FUZZ_CHECK(text_of(*version) == line);
      versions.push_back(std::move(version).value());
    }
  }

  const auto release = quorvel::parse_release_description(text);
  if (release) {
    FUZZ_CHECK(!release->platforms.empty() || release->top_level.has_value());
    if (auto version = quorvel::parse_semver(release->version)) {
      versions.push_back(std::move(version).value());
    }
    for (const auto format : {quorvel::PackageFormat::kProgram, quorvel::PackageFormat::kDeb}) {
      const auto offer =
          quorvel::evaluate_release(*release, "1.0.11", quorvel::update_target(format));
      // A failed evaluation and a release with nothing to offer are both fine; only an actual
      // offer has properties to check.
      if (offer && offer->has_value()) {
        const quorvel::UpdateOffer& update = **offer;
        FUZZ_CHECK(quorvel::is_https_url(update.asset.url));
        FUZZ_CHECK(update.version == release->version);
        // An offer must move strictly forward. A release 1.0.11+2 ranks equal to 1.0.11, so it
        // must not be offered.
        FUZZ_CHECK(std::is_gt(compare_semver(*quorvel::parse_semver(update.version),
                                             *quorvel::parse_semver("1.0.11"))));
      }
    }
  }
  check_order(versions);
  return 0;
}
