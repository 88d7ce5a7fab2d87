/*
 * Checks that activating the running application reopens a main window that was closed and brings
 * back, without a duplicate, one that was only hidden.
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
    // Opened first because a GtkApplication ends when its last window goes; the focus window keeps
    // it alive while main is closed.
    ASSERT_NE(harness.open_window("focus"), nullptr);
    harness.app().windows()->find("main")->close();
    // Without this wait, the lookup after the activation could still find the window that is
    // closing.
    ASSERT_TRUE(pump_until([&] { return harness.app().windows()->find("main") == nullptr; }));

    g_application_activate(G_APPLICATION(harness.app().gtk_application()));
    quorvel::AppWindow* main = harness.app().windows()->find("main");
    ASSERT_NE(main, nullptr);
    // The window is registered at once, but mapping it and loading its page need the main loop to
    // run.
    EXPECT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(main->gtk_window())); }));
    EXPECT_TRUE(harness.wait_for_page(main->view()));
    EXPECT_NE(harness.app().windows()->find("focus"), nullptr);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(Activation, PresentsTheExistingMainWindowInsteadOfOpeningAnother) {
  AppHarness harness;
  const auto result = harness.run([&] {
    quorvel::AppWindow* before = harness.app().windows()->find("main");
    GtkWindow* window = before->gtk_window();
    // Withdrawn, as a window manager leaves an iconified window.
    gtk_widget_hide(GTK_WIDGET(window));
    ASSERT_TRUE(pump_until([&] { return !gtk_widget_get_mapped(GTK_WIDGET(window)); }));

    g_application_activate(G_APPLICATION(harness.app().gtk_application()));
    EXPECT_EQ(harness.app().windows()->find("main"), before);
    // The same pointer alone would not rule out an extra window, so the count is checked too.
    EXPECT_EQ(harness.app().windows()->count(), 1U);
    EXPECT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)) != FALSE; }));
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
