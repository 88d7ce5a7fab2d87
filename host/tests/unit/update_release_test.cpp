// What the update endpoint answers, and which release this build takes.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <nlohmann/json.hpp>
#include <string>

#include "release_description.hpp"

namespace {

using nlohmann::json;
using quorvel::evaluate_release;
using quorvel::PackageFormat;
using quorvel::parse_release_description;

// Computed for the machine running the tests, so the fixtures match on any architecture.
const std::string kTarget = quorvel::update_target(PackageFormat::kProgram);

// A description with entries for this target, its Debian variant and a foreign platform. Tests
// change single fields of it, so everything else stays valid.
json platform_release(const std::string& version) {
  return {
      {"version", version},
      {"notes", "Correções"},
      {"pub_date", "2025-03-01T12:00:00Z"},
      {"platforms",
       {{kTarget, {{"url", "https://dl.example.org/quorvel"}, {"signature", "c2ln"}}},
        {kTarget + "-deb", {{"url", "https://dl.example.org/quorvel.deb"}, {"signature", "ZGVi"}}},
        {"windows-x86_64", {{"url", "https://dl.example.org/q.exe"}, {"signature", "d2lu"}}}}}};
}

// Evaluates `description` for this build at 1.0.11.
quorvel::Result<std::optional<quorvel::UpdateOffer>> offer_for(
    const json& description, const std::string& target = kTarget) {
  // Serialising first sends the description through the real parser, as a server's answer would
  // be.
  const auto release = parse_release_description(description.dump());
  // A parse error is passed on unchanged, so callers see one result for both stages.
  if (!release) return release.error();
  return evaluate_release(*release, "1.0.11", target);
}

// The expected name is built from uname directly; on an x86_64 machine the two targets are
// linux-x86_64 and linux-x86_64-deb.
TEST(UpdateTarget, NamesTheMachineAndThePackageFormat) {
  utsname machine{};
  ASSERT_EQ(uname(&machine), 0);
  EXPECT_EQ(quorvel::update_target(PackageFormat::kProgram),
            std::string("linux-") + machine.machine);
  EXPECT_EQ(quorvel::update_target(PackageFormat::kDeb),
            std::string("linux-") + machine.machine + "-deb");
}

TEST(UpdateRelease, OffersANewerReleaseForThisTarget) {
  const auto offer = offer_for(platform_release("1.0.12"));
  ASSERT_TRUE(offer.ok()) << offer.error().message;
  // There are two layers: the result says whether evaluation worked, the optional whether there is
  // anything to offer.
  ASSERT_TRUE(offer->has_value());
  // The first star opens the result and the second the optional, which is why both were asserted
  // before.
  const quorvel::UpdateOffer& update = **offer;
  EXPECT_EQ(update.version, "1.0.12");
  EXPECT_EQ(update.current_version, "1.0.11");
  EXPECT_EQ(update.date, "2025-03-01T12:00:00Z");
  EXPECT_EQ(update.body, "Correções");
  EXPECT_EQ(update.asset.url, "https://dl.example.org/quorvel");
  EXPECT_EQ(update.asset.signature, "c2ln");

  // The same description with the Debian target must pick the other package.
  const auto deb = offer_for(platform_release("1.0.12"), kTarget + "-deb");
  ASSERT_TRUE(deb.ok() && deb->has_value());
  EXPECT_EQ((*deb)->asset.url, "https://dl.example.org/quorvel.deb");
}

// A description without a platforms object carries one address and signature at the top level.
TEST(UpdateRelease, TopLevelPackageServesEveryTarget) {
  json description = {
      {"version", "1.0.12"}, {"url", "https://dl.example.org/any"}, {"signature", "YW55"}};
  const auto offer = offer_for(description);
  ASSERT_TRUE(offer.ok() && offer->has_value());
  EXPECT_EQ((*offer)->asset.url, "https://dl.example.org/any");
  // Absent notes and date are empty texts.
  EXPECT_EQ((*offer)->body, "");
  EXPECT_EQ((*offer)->date, "");

  // With both shapes, this target's own entry wins; others fall back.
  json both = platform_release("1.0.12");
  // The added top-level pair differs from the platform entry, so the address shows which one was
  // chosen.
  both["url"] = "https://dl.example.org/any";
  both["signature"] = "YW55";
  EXPECT_EQ((*offer_for(both))->asset.url, "https://dl.example.org/quorvel");
  // The fixture has no entry for this target name, so the top-level package is used.
  EXPECT_EQ((*offer_for(both, "linux-riscv64"))->asset.url, "https://dl.example.org/any");
}

TEST(UpdateRelease, NotNewerMeansNoUpdate) {
  // Build metadata makes 1.0.11+rebuild equal to the current version, and 1.0.11-rc.1 ranks below
  // it. Both are successful results without an offer, not errors.
  for (const char* version :
       {"1.0.11", "1.0.10", "0.9.99", "1.0.11+rebuild", "1.0.11-rc.1", "1.0.0-beta"}) {
    SCOPED_TRACE(version);
    const auto offer = offer_for(platform_release(version));
    ASSERT_TRUE(offer.ok()) << offer.error().message;
    EXPECT_FALSE(offer->has_value());
  }
  // A pre-release is offered when its numbers are higher: 1.0.12-beta.1 ranks above 1.0.11.
  for (const char* version : {"1.0.12-beta.1", "1.1.0", "2.0.0"}) {
    SCOPED_TRACE(version);
    const auto offer = offer_for(platform_release(version));
    ASSERT_TRUE(offer.ok()) << offer.error().message;
    EXPECT_TRUE(offer->has_value());
  }
}

TEST(UpdateRelease, RefusesBrokenOrUnsafeDescriptions) {
  // Each variant breaks one thing in an otherwise good description, so the error can only come
  // from that change.
  json http_package = platform_release("1.0.12");
  http_package["platforms"][kTarget]["url"] = "http://dl.example.org/quorvel";
  json no_target = platform_release("1.0.12");
  // With no top-level package either, there is nothing to fall back to.
  no_target["platforms"].erase(kTarget);
  json no_signature = platform_release("1.0.12");
  no_signature["platforms"][kTarget].erase("signature");
  json numeric_notes = platform_release("1.0.12");
  numeric_notes["notes"] = 3;

  // The error is matched as a part of the message, which leaves room for details around it.
  struct Case {
    const char* what;
    std::string body;
    std::string error;
  };
  for (const Case& c : {
           Case{"not JSON", "<html>", "Invalid release description"},
           Case{"not an object", "[1]", "Invalid release description"},
           Case{"no version", json{{"url", "https://x.org/q"}, {"signature", "x"}}.dump(),
                "Invalid release description"},
           Case{"numeric version",
                json{{"version", 112}, {"url", "https://x.org/q"}, {"signature", "x"}}.dump(),
                "Invalid release description"},
           Case{"version not semantic", platform_release("latest").dump(), "Invalid version"},
           Case{"version with v", platform_release("v1.0.12").dump(), "Invalid version"},
           Case{"no package at all", json{{"version", "1.0.12"}}.dump(),
                "Invalid release description"},
           Case{"package without signature", no_signature.dump(), "Invalid release description"},
           Case{"notes not text", numeric_notes.dump(), "Invalid release description"},
           Case{"nothing for this target", no_target.dump(), "no package for " + kTarget},
           Case{"plain http package", http_package.dump(), "must use a secure protocol"},
       }) {
    SCOPED_TRACE(c.what);
    const auto release = parse_release_description(c.body);
    // Either stage may refuse. A parse error is wrapped in the evaluation's result type so that
    // both branches have the same type and one check serves all cases.
    const auto offer = release
                           ? evaluate_release(*release, "1.0.11", kTarget)
                           : quorvel::Result<std::optional<quorvel::UpdateOffer>>(release.error());
    ASSERT_FALSE(offer.ok());
    EXPECT_NE(offer.error().message.find(c.error), std::string::npos) << offer.error().message;
  }
}

TEST(UpdateRelease, OnlyHttpsAddressesCount) {
  // The scheme is matched without regard to case, and a numeric host with a port is accepted.
  for (const char* url : {"https://updates.example.org/api/desktop-updates", "HTTPS://example.org",
                          "https://127.0.0.1:8443/x"}) {
    EXPECT_TRUE(quorvel::is_https_url(url)) << url;
  }
  for (const char* url : {"http://example.org/", "https://", "https:///path", "https:example.org",
                          "ftp://example.org", "https://exa mple.org/", "https://example.org/\n",
                          "httpsx://example.org", "//example.org", "", "file:///etc/passwd"}) {
    EXPECT_FALSE(quorvel::is_https_url(url)) << url;
  }
}

}  // namespace
