#include "navigation_rule.hpp"

#include <gtest/gtest.h>

namespace {

using quorvel::NavigationVerdict;

struct Case {
  const char* uri;
  bool user_gesture;
  NavigationVerdict verdict;
};

class NavigationRule : public testing::TestWithParam<Case> {};

TEST_P(NavigationRule, DecidesPerUri) {
  EXPECT_EQ(quorvel::decide_navigation(GetParam().uri, GetParam().user_gesture), GetParam().verdict)
      << GetParam().uri << (GetParam().user_gesture ? " (clicked)" : "");
}

constexpr auto kAllow = NavigationVerdict::kAllow;
constexpr auto kExternal = NavigationVerdict::kOpenExternally;
constexpr auto kIgnore = NavigationVerdict::kIgnore;

INSTANTIATE_TEST_SUITE_P(StaysInTheView, NavigationRule,
                         testing::Values(Case{"quorvel://localhost/index.html", false, kAllow},
                                         Case{"quorvel://localhost/game#board", true, kAllow},
                                         Case{"about:blank", false, kAllow},
                                         Case{"about:srcdoc", false, kAllow},
                                         Case{"blob:quorvel://localhost/6f1c", false, kAllow}));

INSTANTIATE_TEST_SUITE_P(GoesToTheBrowser, NavigationRule,
                         testing::Values(Case{"https://example.org/docs", true, kExternal},
                                         Case{"http://localhost:5173/", true, kExternal}));

INSTANTIATE_TEST_SUITE_P(Ignored, NavigationRule,
                         testing::Values(Case{"https://example.org/docs", false, kIgnore},
                                         Case{"http://example.org/", true, kIgnore},
                                         Case{"https://user:pw@example.org/", true, kIgnore},
                                         Case{"data:text/html,hi", true, kIgnore},
                                         Case{"file:///etc/passwd", true, kIgnore},
                                         Case{"about:config", false, kIgnore},
                                         Case{"about:blankx", false, kIgnore},
                                         Case{"quorvel://other/index.html", false, kIgnore},
                                         Case{"javascript:alert(1)", true, kIgnore}));

TEST(TopDocument, IsNeverABlobOrDataPage) {
  for (const char* uri : {"blob:quorvel://localhost/6f1c", "BLOB:quorvel://localhost/6f1c",
                          "data:text/html,<p>hi", "Data:application/pdf;base64,AA=="}) {
    EXPECT_FALSE(quorvel::allows_top_document(uri)) << uri;
  }
  for (const char* uri : {"quorvel://localhost/index.html", "about:blank", "about:srcdoc"}) {
    EXPECT_TRUE(quorvel::allows_top_document(uri)) << uri;
  }
}

}  // namespace
