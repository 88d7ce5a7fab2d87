/*
 * Drives the application in-process through GApplication's activate and open, and checks what
 * becomes of its windows and page route. Each test does its work in the lambda given to
 * AppHarness::run; a failed ASSERT there only leaves the lambda, so the check of result that
 * follows is a separate one. The window registry is read straight after an activation or open, so
 * the tests rely on those handlers finishing inside the call. Mapping, closing and page changes
 * need the main loop and are waited for with pump_until or wait_for_page.
 */
#include <gtest/gtest.h>

#include "app_harness.hpp"

namespace quorvel_test {
namespace {

// A second launch reaches the running instance as an activation; the
// real two-process path is covered by single_instance_test.sh.
TEST(Activation, BringsBackAClosedMainWindowWhileTheFocusWindowIsOpen) {
  AppHarness harness;
  const auto result = harness.run([&] {
    // With this second window open, closing main does not remove the last window, which would let
    // a GtkApplication's main loop end before the activation.
    ASSERT_NE(harness.open_window("focus"), nullptr);
    harness.app().windows()->find("main")->close();
    // Waits until the registry has dropped main; an activation before that could find the old
    // window and the test would prove nothing.
    ASSERT_TRUE(pump_until([&] { return harness.app().windows()->find("main") == nullptr; }));

    g_application_activate(G_APPLICATION(harness.app().gtk_application()));
    quorvel::AppWindow* main = harness.app().windows()->find("main");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(main->gtk_window())); }));
    EXPECT_TRUE(harness.wait_for_page(main->view()));
    EXPECT_NE(harness.app().windows()->find("focus"), nullptr);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(Activation, PresentsTheExistingMainWindowInsteadOfOpeningAnother) {
  AppHarness harness;
  const auto result = harness.run([&] {
    // Kept to compare by address: the same pointer together with a count of one shows that no
    // second window was made.
    quorvel::AppWindow* before = harness.app().windows()->find("main");
    GtkWindow* window = before->gtk_window();
    // Withdrawn, as a window manager leaves an iconified window.
    gtk_widget_hide(GTK_WIDGET(window));
    // Were the window still mapped here, the last wait of this test would pass without the
    // activation having done anything.
    ASSERT_TRUE(pump_until([&] { return !gtk_widget_get_mapped(GTK_WIDGET(window)); }));

    g_application_activate(G_APPLICATION(harness.app().gtk_application()));
    EXPECT_EQ(harness.app().windows()->find("main"), before);
    EXPECT_EQ(harness.app().windows()->count(), 1U);
    EXPECT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)) != FALSE; }));
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// What a second launch with a link, or the desktop's URL handler, hands to
// the running instance: GApplication's open.
void open_link(quorvel::Application& app, const char* link) {
  GFile* file = g_file_new_for_uri(link);
  // The open call takes an array, so the address of the one pointer goes in with a length of 1.
  // The caller keeps its own reference and drops it afterwards.
  g_application_open(G_APPLICATION(app.gtk_application()), &file, 1, "");
  g_object_unref(file);
}

TEST(Activation, AConsentLinkReachesTheInterfaceRouteAndOthersDoNothing) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    GtkWindow* window = harness.app().windows()->find("main")->gtk_window();
    gtk_widget_hide(GTK_WIDGET(window));
    ASSERT_TRUE(pump_until([&] { return !gtk_widget_get_mapped(GTK_WIDGET(window)); }));
    // Every fragment the page sees, and a mark that only survives in the
    // same document.
    ASSERT_TRUE(harness
                    .js(main, R"(
      window.__marker = 1;
      window.__routes = [];
      addEventListener("hashchange", (e) => window.__routes.push(new URL(e.newURL).hash));)")
                    .ok());

    open_link(harness.app(), "quorvel://authorize?request=Zq-9_first");
    EXPECT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)) != FALSE; }));
    // The refused forms are an extra parameter, encoded slashes, a path after authorize, another
    // host, another scheme, and encoded non-ASCII text.
    for (const char* refused :
         {"quorvel://authorize?request=abc&next=https://evil.example",
          "quorvel://authorize?request=a%2F..%2Fx", "quorvel://authorize/admin?request=abc",
          "quorvel://localhost/index.html#/admin", "https://evil.example/?request=abc",
          "quorvel://authorize?request=pedido%C3%A7"}) {
      open_link(harness.app(), refused);
    }
    // Also acts as a fence: links are handled in order, so a route from a refused link would be
    // recorded ahead of this one.
    open_link(harness.app(), "quorvel://authorize?request=second");
    const auto routes = [&] { return *harness.js(main, "return window.__routes;"); };
    // Waits for two or more entries, so a refused link that got through also ends the wait and
    // then shows up in the comparison.
    EXPECT_TRUE(pump_until([&] { return routes().size() >= 2; }));
    // In order, and nothing from the refused links between them.
    EXPECT_EQ(routes(), nlohmann::json({"#/integrations/authorize?request=Zq-9_first",
                                        "#/integrations/authorize?request=second"}));
    EXPECT_EQ(*harness.js(main, "return window.__marker;"), 1) << "the page reloaded";
    EXPECT_STREQ(webkit_web_view_get_uri(main),
                 "quorvel://localhost/index.html#/integrations/authorize?request=second");
    EXPECT_EQ(harness.app().windows()->count(), 1U);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(Activation, AConsentLinkOpensTheMainWindowOnTheRouteWhenItWasClosed) {
  AppHarness harness;
  const auto result = harness.run([&] {
    ASSERT_NE(harness.open_window("focus"), nullptr);
    harness.app().windows()->find("main")->close();
    ASSERT_TRUE(pump_until([&] { return harness.app().windows()->find("main") == nullptr; }));

    // There is no main page whose fragment could change, so the open has to create the window, and
    // the route has to be in place once the page is ready.
    open_link(harness.app(), "quorvel://authorize?request=abc");
    quorvel::AppWindow* main = harness.app().windows()->find("main");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(harness.wait_for_page(main->view()));
    EXPECT_EQ(*harness.js(main->view(), "return location.hash;"),
              "#/integrations/authorize?request=abc");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(Activation, ARefusedLinkOpensNoWindow) {
  AppHarness harness;
  const auto result = harness.run([&] {
    ASSERT_NE(harness.open_window("focus"), nullptr);
    harness.app().windows()->find("main")->close();
    ASSERT_TRUE(pump_until([&] { return harness.app().windows()->find("main") == nullptr; }));
    // Handled at once, inside the call.
    open_link(harness.app(), "quorvel://authorize?request=abc&x=1");
    // The same link without x=1 opens main in the test above, so the extra parameter is what keeps
    // it closed here.
    EXPECT_EQ(harness.app().windows()->find("main"), nullptr);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
