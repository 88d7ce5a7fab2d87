/*
 * Checks how a request path picks an entry of an asset table: by its exact name, with .html added,
 * as a folder's index.html, or else as the start page with the fallback flag set. The
 * parameterised rows share one test body and one table, so a new case is a row with the request,
 * the expected entry and the flag. Two separate tests cover what the rows leave out: a table
 * without a start page, and the decoded request kept in the result.
 */
#include "asset_resolver.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"
#include "test_asset_table.hpp"

namespace {

using quorvel::resolve_asset;
using quorvel_test::TestAssetTable;

// Built on first use and kept until the program ends, so the entries a result points to outlive
// each test. The oddly named files give a decoded request an exact entry to hit.
const TestAssetTable& site() {
  static const TestAssetTable table(TestAssetTable::Files{
      {"/index.html", "<!doctype html>start"},
      {"/about.html", "about"},
      {"/docs/index.html", "docs"},
      {"/assets/app.js", "app"},
      {"/a b.txt", "space"},
      {"/a\xC3\xA7\xC3\xA3o.txt", "utf-8 name"},
      {"/\xEF\xBF\xBD.txt", "replacement name"},
      {"/%zz", "literal percent"},
  });
  return table;
}

struct Case {
  const char* name;
  const char* request;
  const char* served;
  // False when the start page itself was asked for; true when it was served because nothing else
  // matched.
  bool fallback;
};

class ResolveAsset : public testing::TestWithParam<Case> {};

TEST_P(ResolveAsset, ServesTheExpectedEntry) {
  const Case& c = GetParam();
  const auto resolved = resolve_asset(site().table(), c.request);
  ASSERT_TRUE(resolved.ok()) << resolved.error().message;
  EXPECT_EQ(resolved->entry->path, c.served);
  EXPECT_EQ(resolved->start_page_fallback, c.fallback);
}

INSTANTIATE_TEST_SUITE_P(StartPage, ResolveAsset,
                         testing::Values(Case{"root", "/", "/index.html", false},
                                         Case{"empty", "", "/index.html", false},
                                         Case{"explicit", "/index.html", "/index.html", false},
                                         Case{"explicit_trailing_slash", "/index.html/",
                                              "/index.html", false}),
                         quorvel_test::CaseName());

// "/about//" loses one slash and becomes "/about/", which matches no entry, so the start page
// answers with the flag set.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, ResolveAsset,
    testing::Values(Case{"html_suffix", "/about", "/about.html", false},
                    Case{"folder_index", "/docs", "/docs/index.html", false},
                    Case{"folder_index_trailing_slash", "/docs/", "/docs/index.html", false},
                    Case{"route_is_start_page", "/game", "/index.html", true},
                    Case{"missing_script_is_start_page", "/assets/missing.js", "/index.html", true},
                    Case{"double_slash_is_start_page", "//index.html", "/index.html", true},
                    Case{"only_one_trailing_slash_removed", "/about//", "/index.html", true}),
    quorvel_test::CaseName());

// Decoding comes before the lookup. %E2%82 is a three-byte UTF-8 sequence cut short and gives one
// U+FFFD, not two. %00 must not end the name early, or "/about%00" would serve "/about.html".
INSTANTIATE_TEST_SUITE_P(
    PercentDecoding, ResolveAsset,
    testing::Values(
        Case{"plain_file", "/assets/app.js", "/assets/app.js", false},
        Case{"encoded_slash", "/assets%2Fapp.js", "/assets/app.js", false},
        Case{"encoded_slash_lowercase", "/assets%2fapp.js", "/assets/app.js", false},
        Case{"encoded_dot", "/assets/app%2Ejs", "/assets/app.js", false},
        Case{"encoded_leading_slash", "%2Fassets/app.js", "/assets/app.js", false},
        Case{"encoded_space", "/a%20b.txt", "/a b.txt", false},
        Case{"encoded_utf8", "/a%C3%A7%C3%A3o.txt", "/a\xC3\xA7\xC3\xA3o.txt", false},
        Case{"invalid_byte_becomes_replacement", "/%FF.txt", "/\xEF\xBF\xBD.txt", false},
        Case{"truncated_sequence_is_one_replacement", "/%E2%82.txt", "/\xEF\xBF\xBD.txt", false},
        Case{"bad_escape_kept_literally", "/%zz", "/%zz", false},
        Case{"encoded_nul_is_start_page", "/about%00", "/index.html", true}),
    quorvel_test::CaseName());

// "/missing" needs the fallback, and without "/index.html" there is nothing to fall back to.
TEST(ResolveAssetErrors, TableWithoutStartPageIsAnError) {
  const TestAssetTable table(TestAssetTable::Files{{"/app.js", "x"}});
  const auto resolved = resolve_asset(table.table(), "/missing");
  ASSERT_FALSE(resolved.ok());
  EXPECT_EQ(resolved.error().message, "The asset table has no start page");
}

TEST(ResolveAssetErrors, FallbackRemembersWhatWasAsked) {
  const auto resolved = resolve_asset(site().table(), "/assets/missing%2Ejs");
  ASSERT_TRUE(resolved.ok());
  EXPECT_TRUE(resolved->start_page_fallback);
  // The stored request is decoded (%2E is a dot) and has no leading slash.
  EXPECT_EQ(resolved->requested, "assets/missing.js");
}

}  // namespace
