/*
 * Drives the focus window through the same bridge commands its pages use, then checks the replies,
 * the GTK and X11 state and the events each page received. Each test builds an AppHarness, changes
 * its configuration if needed, and does its work in the lambda given to run(). The small readers
 * at the top turn replies, X properties and positions into values that compare and print well.
 * Commands answer before all their effects show, so tests pump the main loop until a condition
 * holds, or for a fixed time when they must show that nothing more happens.
 */
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app_harness.hpp"
#include "focus_alert.hpp"

namespace quorvel_test {
namespace {

// A reply without "ok" counts as a success here but as a failure in is_ok_null, so a malformed
// reply such as {} satisfies neither a check for an error text nor one for success.
std::string error_of(const nlohmann::json& reply) {
  return reply.value("ok", true) ? "<no error>" : reply.value("error", "<none>");
}

bool is_ok_null(const nlohmann::json& reply) {
  // The contains() test must come first: operator[] on a const json object has undefined behaviour
  // when the key is missing.
  return reply.value("ok", false) && reply.contains("value") && reply["value"].is_null();
}

GdkWindow* surface_of(AppHarness& harness, const char* label) {
  quorvel::AppWindow* window = harness.app().windows()->find(label);
  // Null has two causes: no window has this label, or its GTK widget is not realized yet and so
  // has no GdkWindow.
  return window != nullptr ? gtk_widget_get_window(GTK_WIDGET(window->gtk_window())) : nullptr;
}

// A 32-bit property of a toplevel as the window manager reads it from the X
// server; atoms come back as GdkAtoms.
std::vector<long> property_of(GdkWindow* surface, const char* name) {
  GdkAtom actual_type = GDK_NONE;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  std::vector<long> values;
  // GDK_NONE accepts a property of any type. The 64 is in bytes of 32-bit units, so at most 16
  // items are read. A missing property, or one of another format, leaves the result empty, which
  // is why callers check the size before they index.
  if (gdk_property_get(surface, gdk_atom_intern(name, FALSE), GDK_NONE, 0, 64, FALSE, &actual_type,
                       &format, &length, &data) != FALSE &&
      format == 32) {
    // Xlib hands over format 32 items as C longs, which take 8 bytes each on 64-bit Linux, so
    // reading them as 32-bit integers would give wrong values.
    const auto* items = reinterpret_cast<const long*>(data);
    // The length is in bytes of those longs: three items on a 64-bit host give 24, and 24 / 8 = 3.
    // The cast keeps the division signed.
    values.assign(items, items + length / static_cast<gint>(sizeof(long)));
  }
  // GDK allocates the buffer and the caller owns it. It is still null when the read failed, which
  // g_free accepts.
  g_free(data);
  return values;
}

bool has_atom(const std::vector<long>& atoms, const char* name) {
  // A GdkAtom is a pointer type that stands for a number, and interning the same name gives the
  // same atom, so comparing the values as longs is enough.
  const auto wanted = reinterpret_cast<long>(gdk_atom_intern(name, FALSE));
  return std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
}

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Point.
// Without it a failed comparison would print raw bytes instead of coordinates.
void PrintTo(const Point& point, std::ostream* out) {
  *out << "(" << point.x << ", " << point.y << ")";
}

Point origin_of(GdkWindow* surface) {
  Point point;
  // The origin is in root window coordinates, the same space as the monitor geometry and the
  // xdotool positions used below.
  gdk_window_get_origin(surface, &point.x, &point.y);
  return point;
}

// The focus window opened by the main window, the real way.
WebKitWebView* open_focus_window(AppHarness& harness) {
  const auto reply = harness.call(harness.view("main"), "set_focus_widget", {{"active", true}});
  // An ASSERT needs a function that returns void, so this only records the failure; callers assert
  // that the returned view is not null.
  EXPECT_TRUE(is_ok_null(reply)) << reply.dump();
  return harness.wait_for_window("focus");
}

// The focus-widget:action payloads a window's page has received.
nlohmann::json actions_received(AppHarness& harness, WebKitWebView* view) {
  const auto received = harness.js(view, R"(
    return window.harness.events.filter((event) => event.name === "focus-widget:action")
        .map((event) => event.payload);)");
  // A failed script becomes a json string, which never equals an expected array, so the comparison
  // fails and prints the message. Its size() is 1, so a wait for three actions keeps polling.
  return received.ok() ? *received : nlohmann::json("script failed: " + received.error().message);
}

TEST(FocusWindow, OpensOnceAsAPillAtTheTopRightOfTheCallersMonitor) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    EXPECT_TRUE(is_ok_null(harness.call(main, "set_focus_widget", {{"active", true}})));
    // Sent before waiting for the first window, so a second window would be caught even if the
    // first is still loading. The count of 2 below is the main window plus one focus window.
    EXPECT_TRUE(is_ok_null(harness.call(main, "set_focus_widget", {{"active", true}})));
    WebKitWebView* focus = harness.wait_for_window("focus");
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(harness.app().windows()->count(), 2U) << "the second call opened another window";

    GtkWindow* window = harness.app().windows()->find("focus")->gtk_window();
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    ASSERT_NE(surface, nullptr);
    // The page's viewport and the GTK window must both be 460 by 64, so nothing may take space
    // around the view.
    EXPECT_EQ(*harness.js(focus, "return [window.innerWidth, window.innerHeight];"),
              nlohmann::json({460, 64}));
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    EXPECT_EQ(std::vector<int>({width, height}), std::vector<int>({460, 64}));

    // The corner of the monitor the main window is on, 16 px in from the
    // right and 12 px down.
    GdkRectangle monitor{};
    gdk_monitor_get_geometry(gdk_display_get_monitor_at_window(gdk_window_get_display(surface),
                                                               surface_of(harness, "main")),
                             &monitor);
    // On a monitor 1920 wide at x = 0 this gives x = 1920 - 460 - 16 = 1444 and y = 12. With the
    // monitor at x = 1920 it gives 3364, which is why the monitor's own offset is added.
    const Point expected{monitor.x + monitor.width - 460 - 16, monitor.y + 12};
    // The window manager moves the window in its own time. The result of the wait is ignored
    // because the comparison after it reports the actual position.
    pump_until([&] { return origin_of(surface) == expected; }, 3s);
    EXPECT_EQ(origin_of(surface), expected);

    // What the window manager is told.
    EXPECT_TRUE(
        has_atom(property_of(surface, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_UTILITY"));
    const auto state = property_of(surface, "_NET_WM_STATE");
    for (const char* flag : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY",
                             "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
      EXPECT_TRUE(has_atom(state, flag)) << flag;
    }
    // CARDINALs come back sign-extended: 0xFFFFFFFF, all workspaces, reads -1.
    const auto desktop = property_of(surface, "_NET_WM_DESKTOP");
    ASSERT_EQ(desktop.size(), 1U);
    EXPECT_EQ(static_cast<std::uint32_t>(desktop[0]), 0xFFFFFFFFU) << "on all workspaces";
    // Motif hints: flags (functions 1, decorations 2), functions, decorations.
    const auto motif = property_of(surface, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3U);
    EXPECT_EQ(motif[0] & 3, 3);
    // Compared exactly, 4 | 32 = 36, because the "all" bit of these hints turns the rest of the
    // list into exclusions.
    EXPECT_EQ(motif[1], GDK_FUNC_MOVE | GDK_FUNC_CLOSE) << "no resize, minimise or maximise";
    EXPECT_EQ(motif[2], 0) << "no decorations";
    // ICCCM WM_HINTS: flags, then input; the pill can take the focus when
    // clicked, but a user time of 0 keeps it from taking it when it opens.
    const auto hints = property_of(surface, "WM_HINTS");
    ASSERT_GE(hints.size(), 2U);
    EXPECT_EQ(hints[1], 1) << "accepts the focus when clicked";
    EXPECT_EQ(property_of(surface, "_NET_WM_USER_TIME"), std::vector<long>{0});

    // Transparent where a compositor can show what lies beneath (an alpha
    // channel, no view background); otherwise the interface's own opaque
    // background rather than black corners.
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    GdkRGBA background{1, 1, 1, 1};
    webkit_web_view_get_background_color(focus, &background);
    if (gdk_screen_is_composited(screen) != FALSE) {
      EXPECT_EQ(gtk_widget_get_visual(GTK_WIDGET(window)), gdk_screen_get_rgba_visual(screen));
      EXPECT_EQ(background.alpha, 0.0);
    } else {
      EXPECT_EQ(background.alpha, 1.0);
      EXPECT_NE(gtk_widget_get_visual(GTK_WIDGET(window)), gdk_screen_get_rgba_visual(screen));
    }

    // The start-up script marks the focus page, before its own scripts and
    // only in the top frame; the main page is unmarked.
    EXPECT_EQ(*harness.js(focus, "return window.harness.windowAtStart;"), "focus");
    EXPECT_EQ(*harness.js(focus, "return window.__QUORVEL_WINDOW__;"), "focus");
    EXPECT_EQ((*harness.js(focus,
                           "return await window.harness.probeFrame('same-origin');"))["windowName"],
              nullptr);
    EXPECT_EQ(*harness.js(main, "return window.harness.windowAtStart;"), nullptr);
    EXPECT_STREQ(webkit_web_view_get_uri(focus), "quorvel://localhost/index.html");

    // The main window keeps its ordinary frame.
    GdkWindow* main_surface = surface_of(harness, "main");
    EXPECT_TRUE(
        has_atom(property_of(main_surface, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_NORMAL"));
    EXPECT_FALSE(has_atom(property_of(main_surface, "_NET_WM_STATE"), "_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(gtk_window_get_decorated(harness.app().windows()->find("main")->gtk_window()));
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(FocusWindow, InactiveClosesItAndIsHarmlessWhenNoneIsOpen) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    EXPECT_TRUE(is_ok_null(harness.call(main, "set_focus_widget", {{"active", false}})));
    EXPECT_EQ(harness.app().windows()->count(), 1U);
    // A string is not accepted for a boolean, and the count after it shows that the refused call
    // opened nothing.
    EXPECT_EQ(error_of(harness.call(main, "set_focus_widget", {{"active", "yes"}})),
              "Invalid arguments");
    EXPECT_EQ(harness.app().windows()->count(), 1U);

    ASSERT_NE(open_focus_window(harness), nullptr);
    EXPECT_TRUE(is_ok_null(harness.call(main, "set_focus_widget", {{"active", false}})));
    // The reply does not promise that the window is already gone, so the test waits for its view
    // to disappear.
    EXPECT_TRUE(pump_until([&] { return harness.view("focus") == nullptr; }, 3s));
    EXPECT_NE(harness.view("main"), nullptr);

    // Closed and opened again in one go (a session ends and the next starts):
    // the second call must not find the first window still closing.
    ASSERT_NE(open_focus_window(harness), nullptr);
    // Both calls are started before either is awaited. Awaiting the first one at once would give
    // the window time to finish closing and hide the case being tested.
    const auto replies = harness.js(main, R"(
      const off = window.harness.call('set_focus_widget', {active: false});
      const on = window.harness.call('set_focus_widget', {active: true});
      return [await off, await on];)");
    ASSERT_TRUE(replies.ok()) << replies.error().message;
    EXPECT_TRUE(is_ok_null((*replies)[0]));
    EXPECT_TRUE(is_ok_null((*replies)[1]));
    // Gives a late close from the first call time to take effect, so that it would show in the
    // checks below.
    pump_for(300ms);
    EXPECT_NE(harness.view("focus"), nullptr);
    EXPECT_EQ(harness.app().windows()->count(), 2U);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(FocusCommands, EachRefusesTheWindowItIsNotFor) {
  AppHarness harness;
  // Let every call through the bridge's table so the commands' own checks
  // are what answers.
  harness.config().permissions.grant("schedule_focus", "focus");
  harness.config().permissions.grant("set_focus_widget", "focus");
  harness.config().permissions.grant("focus_widget_action", "main");
  harness.config().permissions.grant("start_window_drag", "main");
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    WebKitWebView* focus = open_focus_window(harness);
    ASSERT_NE(focus, nullptr);
    // Taken before the refused calls, since an unchanged generation is how the test sees that
    // schedule_focus left the alert alone.
    const std::uint64_t generation = harness.app().state().get<quorvel::FocusAlert>().generation();
    struct Case {
      WebKitWebView* caller;
      const char* command;
      nlohmann::json args;
    };
    // Each command is paired with the window that must not use it. Two actions are tried from the
    // main window because "hide" and "seal" are handled differently when allowed: one closes the
    // focus window, the other is forwarded.
    for (const Case& c : {Case{focus, "schedule_focus", {{"deadline", nullptr}}},
                          Case{focus, "set_focus_widget", {{"active", false}}},
                          Case{main, "focus_widget_action", {{"action", "hide"}}},
                          Case{main, "focus_widget_action", {{"action", "seal"}}},
                          Case{main, "start_window_drag", nlohmann::json::object()}}) {
      SCOPED_TRACE(c.command);
      EXPECT_EQ(error_of(harness.call(c.caller, c.command, c.args)), "Denied");
    }
    EXPECT_EQ(harness.app().state().get<quorvel::FocusAlert>().generation(), generation)
        << "a refused schedule must not cancel the pending alert";
    pump_for(300ms);
    EXPECT_NE(harness.view("focus"), nullptr) << "a refused call closed the focus window";
    EXPECT_EQ(actions_received(harness, main), nlohmann::json::array());
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(FocusWidgetAction, HideClosesTheFocusWindowAndOtherTextsAreUnknown) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    WebKitWebView* focus = open_focus_window(harness);
    ASSERT_NE(focus, nullptr);
    // Matching is case-sensitive, and an empty text, a number and a missing key all get the same
    // answer as an unknown word, unlike set_focus_widget, which answers "Invalid arguments" to a
    // wrong type.
    for (const nlohmann::json& args :
         {nlohmann::json{{"action", "dance"}}, nlohmann::json{{"action", "OPEN"}},
          nlohmann::json{{"action", ""}}, nlohmann::json{{"action", 7}},
          nlohmann::json::object()}) {
      SCOPED_TRACE(args.dump());
      EXPECT_EQ(error_of(harness.call(focus, "focus_widget_action", args)), "Unknown action");
    }
    EXPECT_NE(harness.view("focus"), nullptr);

    // The page that asks goes away with its window, so neither the reply
    // nor even this script's own result may come back: the window closing
    // is the answer.
    static_cast<void>(harness.js(focus, R"(
      window.harness.call("focus_widget_action", {action: "hide"});)"));
    EXPECT_TRUE(pump_until([&] { return harness.view("focus") == nullptr; }, 3s));
    EXPECT_NE(harness.view("main"), nullptr);
    EXPECT_EQ(actions_received(harness, main), nlohmann::json::array()) << "hide is not forwarded";
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(FocusWidgetAction, ForwardsToTheMainWindowAndBringsItBack) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    WebKitWebView* focus = open_focus_window(harness);
    ASSERT_NE(focus, nullptr);
    GtkWidget* main_window = GTK_WIDGET(harness.app().windows()->find("main")->gtk_window());
    // Hidden first, so that being visible later can only come from the forwarded actions.
    gtk_widget_hide(main_window);

    for (const char* action : {"open", "seal", "abort"}) {
      SCOPED_TRACE(action);
      EXPECT_TRUE(is_ok_null(harness.call(focus, "focus_widget_action", {{"action", action}})));
    }
    // Checked without pumping, so the window must have been shown by the time the last reply
    // arrived.
    EXPECT_TRUE(gtk_widget_get_visible(main_window)) << "the main window was not shown again";
    EXPECT_TRUE(pump_until([&] { return actions_received(harness, main).size() >= 3; }, 3s));
    // The wait above ends at the third action; this extra time lets a duplicate arrive and break
    // the exact comparison.
    pump_for(200ms);
    // Each once, in order, and only to the main window.
    EXPECT_EQ(actions_received(harness, main), nlohmann::json({"open", "seal", "abort"}));
    EXPECT_EQ(actions_received(harness, focus), nlohmann::json::array());
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(FocusWidgetAction, ReopensAClosedMainWindowAndDeliversToItsNewPage) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* focus = open_focus_window(harness);
    ASSERT_NE(focus, nullptr);
    harness.app().windows()->find("main")->close();
    ASSERT_TRUE(pump_until([&] { return harness.view("main") == nullptr; }, 3s));
    ASSERT_NE(harness.view("focus"), nullptr) << "the app must live on with the focus window";

    // The reply comes once the new page has loaded and the action was sent.
    EXPECT_TRUE(
        is_ok_null(harness.call(focus, "focus_widget_action", {{"action", "seal"}}, 15000)));
    // The view has to be looked up again, because the one that existed before the close is gone.
    WebKitWebView* main = harness.wait_for_window("main");
    ASSERT_NE(main, nullptr) << "the main window did not come back";
    EXPECT_STREQ(webkit_web_view_get_uri(main), "quorvel://localhost/index.html");
    EXPECT_TRUE(pump_until([&] { return !actions_received(harness, main).empty(); }, 3s));
    pump_for(200ms);
    EXPECT_EQ(actions_received(harness, main), nlohmann::json({"seal"}));
    EXPECT_EQ(harness.app().windows()->count(), 2U);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// Drives the X server's real pointer, as a user would.
bool xdotool(const std::vector<std::string>& args) {
  // g_spawn_sync takes a null-terminated array of non-const pointers. They point into the strings
  // of args, which outlive this blocking call.
  std::vector<char*> argv{const_cast<char*>("xdotool")};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  gint status = 0;
  GError* error = nullptr;
  const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                nullptr, nullptr, nullptr, &status, &error) != FALSE;
  if (error != nullptr) g_error_free(error);
  // The status means something only if the program was started, hence the order. A nonzero exit or
  // death by a signal counts as failure.
  return ran && g_spawn_check_wait_status(status, nullptr) != FALSE;
}

TEST(StartWindowDrag, MovesTheFocusWindowOnlyWhileTheButtonIsHeld) {
  const quorvel::GCharPtr found(g_find_program_in_path("xdotool"));
  // Skips before the harness is built, so no application starts on a host without the tool.
  if (!found) GTEST_SKIP() << "xdotool is not installed";
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* focus = open_focus_window(harness);
    ASSERT_NE(focus, nullptr);
    GdkWindow* surface = surface_of(harness, "focus");
    ASSERT_TRUE(pump_until([&] { return gdk_window_is_viewable(surface) != FALSE; }, 3s));
    pump_for(200ms);
    // Read after the window is viewable and has had time to settle, since every later position is
    // computed from it.
    const Point start = origin_of(surface);

    // No button down: nothing to drag, and no error either.
    ASSERT_TRUE(
        xdotool({"mousemove", std::to_string(start.x + 100), std::to_string(start.y + 30)}));
    EXPECT_TRUE(is_ok_null(harness.call(focus, "start_window_drag")));
    // The pointer goes from (100, 30) to (40, 50) within the window, so a drag wrongly started
    // would shift the window by (-60, +20).
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(start.x + 40), std::to_string(start.y + 50)}));
    pump_for(300ms);
    EXPECT_EQ(origin_of(surface), start);

    // The page starts the drag from its mousedown handler, as the pill does.
    ASSERT_TRUE(harness.js(focus, "window.harness.dragOnPointerDown();").ok());
    ASSERT_TRUE(
        xdotool({"mousemove", std::to_string(start.x + 100), std::to_string(start.y + 30)}));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    const bool answered = pump_until([&] {
      const auto replies = harness.js(focus, "return window.harness.dragReplies.length;");
      return replies.ok() && *replies == 1;
    });
    EXPECT_TRUE(answered) << "the page's mousedown never reached the host";
    const auto reply = harness.js(focus, "return window.harness.dragReplies[0] ?? null;");
    ASSERT_TRUE(reply.ok()) << reply.error().message;
    EXPECT_TRUE(is_ok_null(*reply)) << reply->dump();
    // The pointer is pressed at offset (100, 30) and moves by (-150, +80), and the window must
    // move by the same amount. Going left and down keeps it on the screen, as it opens near the
    // top right corner.
    const Point moved{start.x - 150, start.y + 80};
    ASSERT_TRUE(xdotool(
        {"mousemove", std::to_string(start.x + 100 - 150), std::to_string(start.y + 30 + 80)}));
    // The button stays down until the window has arrived, because releasing it earlier could end
    // the drag short of the target.
    pump_until([&] { return origin_of(surface) == moved; }, 3s);
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    pump_for(200ms);
    EXPECT_EQ(origin_of(surface), moved);
    EXPECT_EQ(*harness.js(focus, "return window.harness.pointerDowns();"), 1)
        << "the page must still get the press";
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
