/*
 * Checks the list of downloads that the page announces before they start. announce() stores a save
 * request under its URL, and claim() hands it out once, to the right window and within the
 * lifetime. Both take the current time as an argument, so the tests move the clock by adding to
 * kStart and never wait.
 */
#include "download_announcements.hpp"

#include <gtest/gtest.h>

namespace {

using quorvel::DownloadAnnouncements;
using quorvel::SaveRequest;
using namespace std::chrono_literals;

const std::string kUrl = "blob:quorvel://localhost/0b5e9c2e-1f7a-4a55-9d43-5d8d2f3b9e10";
// An arbitrary fixed start; the tests use only the time that has passed since it.
const DownloadAnnouncements::Clock::time_point kStart{};

// Sets private_file so that the first test can see the flag come back with the claim.
SaveRequest request(std::string name) { return {.name = std::move(name), .private_file = true}; }

TEST(DownloadAnnouncements, AnAnnouncedDownloadFromTheMainWindowIsTakenOnce) {
  DownloadAnnouncements announcements;
  ASSERT_TRUE(announcements.announce(kUrl, request("mapa-da-aula.svg"), kStart).ok());

  const auto claimed = announcements.claim(kUrl, "main", kStart + 1s);
  ASSERT_TRUE(claimed.has_value());
  EXPECT_EQ(claimed->name, "mapa-da-aula.svg");
  EXPECT_TRUE(claimed->private_file);
  // A second download of the same URL was not announced again.
  EXPECT_FALSE(announcements.claim(kUrl, "main", kStart + 2s).has_value());
}

// Each row differs in one respect from a claim that would succeed, so a failure names the rule
// that broke. The last row claims exactly kLifetime after the announcement, which already counts
// as too late.
TEST(DownloadAnnouncements, RefusesWhatWasNotAnnouncedForThisWindow) {
  struct Case {
    const char* why;
    std::string url;
    std::string label;
    std::chrono::seconds after;
  };
  for (const Case& c : {
           Case{"another URL", "blob:quorvel://localhost/other", "main", 1s},
           Case{"the focus window", kUrl, "focus", 1s},
           Case{"no window", kUrl, "", 1s},
           Case{"too late", kUrl, "main", DownloadAnnouncements::kLifetime},
       }) {
    SCOPED_TRACE(c.why);
    // A new list for each row, so nothing is left over from the row before.
    DownloadAnnouncements announcements;
    ASSERT_TRUE(announcements.announce(kUrl, request("a.pdf"), kStart).ok());
    EXPECT_FALSE(announcements.claim(c.url, c.label, kStart + c.after).has_value());
  }
}

TEST(DownloadAnnouncements, AcceptsOnlyObjectUrlsOfTheApp) {
  for (const char* url :
       {"https://example.org/a.pdf", "blob:https://example.org/1",
        "blob:quorvel://localhost.evil/1", "blob:quorvel://localhost/", "quorvel://localhost/a.pdf",
        "data:application/pdf;base64,AA==", "BLOB:quorvel://localhost/1"}) {
    DownloadAnnouncements announcements;
    EXPECT_FALSE(announcements.announce(url, request("a.pdf"), kStart).ok()) << url;
  }
}

TEST(DownloadAnnouncements, KeepsFewPendingAndForgetsExpiredOnes) {
  DownloadAnnouncements announcements;
  for (std::size_t i = 0; i < DownloadAnnouncements::kMaxPending; ++i) {
    // The appended index makes each URL different, so every announcement takes a place of its own.
    ASSERT_TRUE(announcements.announce(kUrl + std::to_string(i), request("a.pdf"), kStart).ok());
  }
  EXPECT_FALSE(announcements.announce(kUrl, request("a.pdf"), kStart).ok());
  // Once the earlier ones expire there is room again.
  EXPECT_TRUE(
      announcements.announce(kUrl, request("a.pdf"), kStart + DownloadAnnouncements::kLifetime)
          .ok());
  // One entry remains, the new one: announcing also removed the expired ones.
  EXPECT_EQ(announcements.pending(), 1U);
}

}  // namespace
