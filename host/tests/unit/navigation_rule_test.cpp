/*
 * Tests what happens to a URI about to be opened: it loads in the view, goes to an outside program
 * or is dropped. One parameterised test serves all the case lists, and the verdict depends on the
 * URI, on whether the user clicked and on whether a new window was asked for. The last test covers
 * a separate and stricter check on what may be the top document.
 */
#include "navigation_rule.hpp"

#include <gtest/gtest.h>

namespace {

using quorvel::NavigationVerdict;

using quorvel::NavigationKind;

struct Case {
  const char* uri;
  bool user_gesture;
  NavigationVerdict verdict;
  // Last and with a default, so that the lists about ordinary navigation can leave it out.
  NavigationKind kind = NavigationKind::kInView;
};

class NavigationRule : public testing::TestWithParam<Case> {};

TEST_P(NavigationRule, DecidesPerUri) {
  const Case& c = GetParam();
  EXPECT_EQ(quorvel::decide_navigation(c.uri, c.user_gesture, c.kind), c.verdict)
      << c.uri << (c.user_gesture ? " (clicked)" : "")
      << (c.kind == NavigationKind::kNewWindow ? " (new window)" : "");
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

// The click matters as much as the address: the same https page is ignored in the next list when
// no gesture came with it. Plain http goes out for localhost, but not for example.org.
INSTANTIATE_TEST_SUITE_P(GoesToTheBrowser, NavigationRule,
                         testing::Values(Case{"https://example.org/docs", true, kExternal},
                                         Case{"http://localhost:5173/", true, kExternal}));

// The about: pages are matched whole, since "about:blankx" begins with an allowed URI and is still
// ignored. A user name and password in the address rule out an https link even when it was
// clicked, and the app's scheme counts only with the host localhost.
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

// A link opened in a new window (a middle click, target=_blank) skips the
// interface's own link handling: only https goes out, as the interface's
// openExternal allows.
constexpr auto kNewWindow = NavigationKind::kNewWindow;
INSTANTIATE_TEST_SUITE_P(
    NewWindow, NavigationRule,
    testing::Values(Case{"https://example.org/docs", true, kExternal, kNewWindow},
                    Case{"HTTPS://example.org/docs", true, kExternal, kNewWindow},
                    Case{"https://example.org/docs", false, kIgnore, kNewWindow},
                    Case{"http://localhost:631/admin", true, kIgnore, kNewWindow},
                    Case{"HTTP://LOCALHOST/", true, kIgnore, kNewWindow},
                    Case{"http://127.0.0.1:8787/cb", true, kIgnore, kNewWindow},
                    Case{"http://[::1]:8787/cb", true, kIgnore, kNewWindow},
                    Case{"http://example.org/", true, kIgnore, kNewWindow},
                    Case{"https://user:pw@example.org/", true, kIgnore, kNewWindow},
                    Case{"quorvel://localhost/index.html", true, kAllow, kNewWindow}));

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
