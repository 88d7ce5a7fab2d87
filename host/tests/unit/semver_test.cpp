/*
 * Checks the ordering and the strictness of the version parser. Pairs listed as lower and higher
 * are parsed and compared in both directions, so a comparison that is right only one way round
 * fails. Separate tests cover build metadata, which must not affect order, and texts the parser
 * must refuse.
 */
#include "semver.hpp"

#include <gtest/gtest.h>

#include <compare>

namespace {

using quorvel::compare_semver;
using quorvel::parse_semver;

struct Order {
  const char* lower;
  const char* higher;
};

class SemverOrder : public testing::TestWithParam<Order> {};

TEST_P(SemverOrder, RanksTheFirstBelowTheSecond) {
  const auto lower = parse_semver(GetParam().lower);
  const auto higher = parse_semver(GetParam().higher);
  ASSERT_TRUE(lower.ok()) << GetParam().lower;
  ASSERT_TRUE(higher.ok()) << GetParam().higher;
  EXPECT_EQ(compare_semver(*lower, *higher), std::strong_ordering::less);
  EXPECT_EQ(compare_semver(*higher, *lower), std::strong_ordering::greater);
}

// The pair 1.0.9 and 1.0.10 fails under plain text comparison, where 9 sorts after 1. In the last
// pair the patch numbers have 20 and 21 digits, so the longer one is the larger.
INSTANTIATE_TEST_SUITE_P(
    Releases, SemverOrder,
    testing::Values(Order{"1.0.11", "1.0.12"}, Order{"1.0.9", "1.0.10"}, Order{"1.0.11", "1.1.0"},
                    Order{"1.99.99", "2.0.0"}, Order{"0.9.0", "1.0.0"},
                    // Past any machine integer: compared as digit strings.
                    Order{"1.0.99999999999999999999", "1.0.100000000000000000000"}));

// The precedence chain of the semver 2.0 text, pair by pair.
INSTANTIATE_TEST_SUITE_P(
    PreReleases, SemverOrder,
    testing::Values(Order{"1.0.0-alpha", "1.0.0-alpha.1"},
                    Order{"1.0.0-alpha.1", "1.0.0-alpha.beta"},
                    Order{"1.0.0-alpha.beta", "1.0.0-beta"}, Order{"1.0.0-beta", "1.0.0-beta.2"},
                    Order{"1.0.0-beta.2", "1.0.0-beta.11"}, Order{"1.0.0-beta.11", "1.0.0-rc.1"},
                    Order{"1.0.0-rc.1", "1.0.0"}, Order{"1.0.11", "1.0.12-beta.1"},
                    Order{"1.0.11-rc.1", "1.0.11"}, Order{"1.0.0-999", "1.0.0-a"},
                    Order{"1.0.0-Z", "1.0.0-a"}));

TEST(Semver, BuildMetadataDoesNotCount) {
  // Even a purely numeric suffix such as +0 must compare equal to the bare version.
  for (const char* text : {"1.0.11+build.7", "1.0.11+0", "1.0.11+exp.sha.5114f85"}) {
    const auto version = parse_semver(text);
    ASSERT_TRUE(version.ok()) << text;
    EXPECT_EQ(compare_semver(*version, *parse_semver("1.0.11")), std::strong_ordering::equal)
        << text;
  }
  const auto pre = parse_semver("1.0.0-rc.1+build.1");
  ASSERT_TRUE(pre.ok());
  // The pre-release part is split at its dots because precedence is decided identifier by
  // identifier, while the build part stays one string.
  EXPECT_EQ(pre->prerelease, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(pre->build, "build.1");
}

TEST(Semver, RefusesWhatIsNotASemanticVersion) {
  // Covers wrong part counts, leading zeros in numeric parts, empty identifiers, stray spaces, a
  // sign, and letters outside ASCII.
  for (const char* text :
       {"",       "1",        "1.0",         "1.0.0.0",        "v1.0.0", "01.0.0",     "1.00.0",
        "1.0.00", "1.0.0-01", "1.0.0-",      "1.0.0+",         "1..0",   "1.0.0-a..b", "1.0.0+a..b",
        "1.0.0 ", " 1.0.0",   "1.0.0-be ta", "1.0.0-\xCE\xB1", "-1.0.0", "1.0.x",      "latest"}) {
    const auto version = parse_semver(text);
    EXPECT_FALSE(version.ok()) << '"' << text << '"';
    // The guard keeps error() from being read on a result that unexpectedly succeeded.
    if (!version.ok()) {
      EXPECT_TRUE(version.error().message.starts_with("Invalid version"));
    }
  }
  // Leading zeros are fine inside alphanumeric identifiers.
  EXPECT_TRUE(parse_semver("1.0.0-0a.0").ok());
}

}  // namespace
