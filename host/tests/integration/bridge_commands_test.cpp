/*
 * Drives the host's commands and its navigation policy from real pages and checks both the replies
 * and the side effects. Each body runs inside the main loop that run() starts, so it may call the
 * page and wait for answers there. An ASSERT that fails in a body leaves just that lambda, and the
 * check of run()'s result after it covers the application itself. Links end up in the harness's
 * recording opener, so no browser starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "app_harness.hpp"

namespace quorvel_test {
namespace {

TEST(Commands, AppInfoAndWindowStateDescribeTheCaller) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    // The version comes from the harness's own configuration, and the whole object is compared, so
    // an extra field in the reply fails too.
    EXPECT_EQ(harness.call(main, "app_info")["value"],
              nlohmann::json({{"name", "Quorvel"}, {"version", harness.config().version}}));

    const auto state = harness.call(main, "window_state")["value"];
    EXPECT_EQ(state["visible"], true);
    // Whether the window has the focus depends on the display the test runs on, so just the type
    // is checked.
    EXPECT_TRUE(state["focused"].is_boolean());
    EXPECT_EQ(state["width"], 1280);
    EXPECT_EQ(state["height"], 860);

    WebKitWebView* focus = harness.open_window("focus");
    ASSERT_NE(focus, nullptr);
    // The same command sent from another view must give 460 by 64, not 1280 by 860: the reply
    // describes the calling window.
    const auto focus_state = harness.call(focus, "window_state")["value"];
    EXPECT_EQ(focus_state["width"], 460);
    EXPECT_EQ(focus_state["height"], 64);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(Commands, RestartFromMainAnswersThenLeavesTheMainLoop) {
  AppHarness harness;
  // Without this the end of the body would quit the application, and run() would return even if
  // restart_app had not ended the loop.
  harness.keep_running_after_body();
  nlohmann::json reply;
  const auto result =
      harness.run([&] { reply = harness.call(harness.view("main"), "restart_app"); });
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(reply["ok"], true);
  EXPECT_EQ(reply["value"], nullptr);
  // run() returned by itself, and main() will now start a fresh copy.
  EXPECT_TRUE(harness.app().restart_requested());
  // A restart ends with the same code as a normal exit; restart_requested() is what tells them
  // apart.
  EXPECT_EQ(*result, 0);
}

TEST(Commands, OpenExternalFollowsTheLinkRule) {
  AppHarness harness;
  // This address passes the link rule and fails in the opener, so the last case expects "failed"
  // and not "invalid_arguments".
  harness.links().failing_url = "https://example.org/broken";
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    struct Case {
      nlohmann::json args;
      const char* failure;  // code: text; nullptr: opened
    };
    for (const Case& c :
         {Case{{{"url", "https://example.org/docs"}}, nullptr},
          Case{{{"url", "http://localhost:5173/"}}, nullptr},
          Case{{{"url", "http://127.0.0.1:8787/cb?code=c&state=s"}}, nullptr},
          Case{{{"url", "http://[::1]:8787/cb"}}, nullptr},
          Case{{{"url", "http://127.0.0.2:8787/cb"}}, "invalid_arguments: Invalid external link"},
          Case{{{"url", "http://u:p@127.0.0.1:8787/"}}, "invalid_arguments: Invalid external link"},
          Case{{{"url", "http://example.org/"}}, "invalid_arguments: Invalid external link"},
          Case{{{"url", "https://me:pw@example.org/"}}, "invalid_arguments: Invalid external link"},
          Case{{{"url", 7}}, "invalid_arguments: Invalid external link"},
          Case{nlohmann::json::object(), "invalid_arguments: Invalid external link"},
          Case{{{"url", "https://example.org/broken"}}, "failed: Could not open the link"}}) {
      SCOPED_TRACE(c.args.dump());
      const auto reply = harness.call(main, "open_external", c.args);
      if (c.failure == nullptr) {
        EXPECT_EQ(reply["ok"], true);
      } else {
        EXPECT_EQ(failure_of(reply), c.failure);
      }
    }
    // Exact contents and order: the four accepted links, with neither a refused one nor the one
    // whose opening failed.
    EXPECT_EQ(harness.links().opened,
              (std::vector<std::string>{"https://example.org/docs", "http://localhost:5173/",
                                        "http://127.0.0.1:8787/cb?code=c&state=s",
                                        "http://[::1]:8787/cb"}));
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(Navigation, ClickedHttpsLinkGoesToTheBrowserAndThePageStays) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    // Scripts run by the host count as a user gesture, like a real click.
    ASSERT_TRUE(harness
                    .js(main, R"(
      // A new window for a local address is not the interface's kind of
      // link (a middle click reaches the host the same way): never opened.
      const local = document.createElement("a");
      local.href = "http://localhost:631/admin";
      local.target = "_blank";
      document.body.append(local);
      local.click();
      const link = document.createElement("a");
      link.href = "https://example.org/clicked";
      document.body.append(link);
      link.click();
      const popup = document.createElement("a");
      popup.href = "https://example.org/new-tab";
      popup.target = "_blank";
      document.body.append(popup);
      popup.click();)")
                    .ok());
    // The clicks reach the host after the script has returned, hence the wait. The local link is
    // clicked first, so letting it through would upset the exact list below.
    EXPECT_TRUE(pump_until([&] { return harness.links().opened.size() >= 2; }, 5s));
    EXPECT_EQ(harness.links().opened, (std::vector<std::string>{"https://example.org/clicked",
                                                                "https://example.org/new-tab"}));
    pump_for(300ms);
    EXPECT_STREQ(webkit_web_view_get_uri(main), "quorvel://localhost/index.html");
    EXPECT_EQ(*harness.js(main, "return typeof window.harness;"), "object") << "the page reloaded";
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(Navigation, PagesOutsideTheAppAreIgnored) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    for (const char* target :
         {"http://example.org/", "data:text/html,<p>x</p>", "file:///etc/hostname"}) {
      SCOPED_TRACE(target);
      // The marker lives in the current document and would be lost with it, so finding it
      // afterwards shows that no other page took its place. dump() turns the address into a quoted
      // script string.
      ASSERT_TRUE(harness
                      .js(main, std::string("window.__marker = 1; location.href = ") +
                                    nlohmann::json(target).dump() + ";")
                      .ok());
      // Assigning location.href returns before any load, so a page that was let through needs time
      // to show.
      pump_for(500ms);
      EXPECT_STREQ(webkit_web_view_get_uri(main), "quorvel://localhost/index.html");
      EXPECT_EQ(*harness.js(main, "return window.__marker === 1;"), true);
    }
    // A refused page is dropped, not handed to the browser as a clicked https link is.
    EXPECT_TRUE(harness.links().opened.empty());

    // window.open() never creates a view.
    EXPECT_EQ(*harness.js(main, "return window.open('quorvel://localhost/frame.html') === null;"),
              true);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
