/*
 * Plants a window-state.ini for the harness, runs the application on it and compares the live GTK
 * window and the page's viewport with what the file asked for. The file is written before
 * harness.run(), because the main window is already open when the body starts. Tests about saving
 * read the file back through WindowStateFile once the window has closed, which is after run()
 * returns unless the application is kept running.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app_harness.hpp"
#include "window_state_file.hpp"

namespace quorvel_test {
namespace {

// The virtual display of scripts/host-integration.sh is 1280x800 and has no
// window manager, so requested positions are taken as they are.

std::filesystem::path state_file(AppHarness& harness) {
  return std::filesystem::path(harness.config().config_dir) / "window-state.ini";
}

void write_state(AppHarness& harness, const std::string& contents) {
  const auto path = state_file(harness);
  // An ofstream creates no directories. Without this the write would fail silently and the test
  // would run with no saved state.
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream is destroyed at the end of this statement, so the contents are flushed
  // and closed before the application can read them.
  std::ofstream(path) << contents;
}

struct Geometry {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  bool maximized = false;
};

// Needs an open "main" window, since the result of find() is dereferenced directly. Position and
// size come from GTK, so they lag behind a resize or move until its events are handled.
Geometry main_geometry(AppHarness& harness) {
  GtkWindow* window = harness.app().windows()->find("main")->gtk_window();
  Geometry geometry;
  gtk_window_get_size(window, &geometry.width, &geometry.height);
  gtk_window_get_position(window, &geometry.x, &geometry.y);
  geometry.maximized = gtk_window_is_maximized(window) != FALSE;
  return geometry;
}

// Gives the page's viewport as a two-element array such as [900, 700]. Dereferencing the script's
// result requires that the script succeeded.
nlohmann::json inner_size(AppHarness& harness) {
  return *harness.js(harness.view("main"), "return [window.innerWidth, window.innerHeight];");
}

TEST(WindowGeometry, OpensWhereItWasLeft) {
  AppHarness harness;
  write_state(harness, "[main]\nwidth=900\nheight=700\nx=60\ny=40\nmaximized=false\n");
  const auto result = harness.run([&] {
    const Geometry geometry = main_geometry(harness);
    EXPECT_EQ(geometry.width, 900);
    EXPECT_EQ(geometry.height, 700);
    EXPECT_EQ(geometry.x, 60);
    EXPECT_EQ(geometry.y, 40);
    EXPECT_FALSE(geometry.maximized);
    // The viewport equals the window size, so the web view fills the whole window.
    EXPECT_EQ(inner_size(harness), nlohmann::json({900, 700}));
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(WindowGeometry, ComesBackMaximised) {
  AppHarness harness;
  write_state(harness, "[main]\nwidth=900\nheight=700\nx=60\ny=40\nmaximized=true\n");
  const auto result = harness.run([&] { EXPECT_TRUE(main_geometry(harness).maximized); });
  ASSERT_TRUE(result.ok()) << result.error().message;
  // Still maximised, and the normal geometry to return to is unchanged.
  EXPECT_EQ(
      quorvel::WindowStateFile(state_file(harness).string()).load("main"),
      (quorvel::SavedWindowState{
          .size = {900, 700}, .position = quorvel::WindowPosition{60, 40}, .maximized = true}));
}

TEST(WindowGeometry, OffScreenPositionIsBroughtBackToTheMonitor) {
  AppHarness harness;
  // x=4000 lies to the right of the 1280-wide display and y=-3000 above it, while 900x700 still
  // fits. Only the position is replaced, giving x=190 and y=50.
  write_state(harness, "[main]\nwidth=900\nheight=700\nx=4000\ny=-3000\n");
  const auto result = harness.run([&] {
    const Geometry geometry = main_geometry(harness);
    EXPECT_EQ(geometry.width, 900);
    EXPECT_EQ(geometry.height, 700);
    // Centred on the only monitor.
    EXPECT_EQ(geometry.x, (1280 - 900) / 2);
    EXPECT_EQ(geometry.y, (800 - 700) / 2);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

struct CorruptCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  std::string name;
  std::string contents;
};

// One process per case: one GtkApplication per process.
class CorruptStateFile : public testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptStateFile, GivesTheDefaultSize) {
  AppHarness harness;
  write_state(harness, GetParam().contents);
  const auto result = harness.run([&] {
    // 860 is taller than the 800-pixel display, so the default size is expected unclamped.
    EXPECT_EQ(inner_size(harness), nlohmann::json({1280, 860}));
    // Two of the cases carry maximized=true beside an unusable size, so this shows the flag is
    // dropped along with the size.
    EXPECT_FALSE(main_geometry(harness).maximized);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
  // Closing wrote a sound file over the corrupt one.
  const auto saved = quorvel::WindowStateFile(state_file(harness).string()).load("main");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->size, (quorvel::WindowSize{1280, 860}));
}

INSTANTIATE_TEST_SUITE_P(
    WindowGeometry, CorruptStateFile,
    testing::Values(CorruptCase{"NotANumber", "[main]\nwidth=huge\nheight=700\nmaximized=true\n"},
                    CorruptCase{"Garbage", "\x01\x02\x03 garbage"},
                    CorruptCase{"NegativeSize",
                                "[main]\nwidth=-900\nheight=-700\nmaximized=true\n"}),
    [](const testing::TestParamInfo<CorruptCase>& case_info) { return case_info.param.name; });

TEST(WindowGeometry, ClosingTheMainWindowSavesItsGeometry) {
  AppHarness harness;
  harness.keep_running_after_body();
  // Declared outside the body so that the value read while the application runs can be compared
  // after run() returns.
  std::optional<quorvel::SavedWindowState> saved_on_close;
  const auto result = harness.run([&] {
    // The focus window keeps the app running once "main" is closed, so the
    // file is read back while the process still lives.
    ASSERT_NE(harness.open_window("focus"), nullptr);
    GtkWindow* main = harness.app().windows()->find("main")->gtk_window();
    gtk_window_resize(main, 820, 640);
    gtk_window_move(main, 30, 20);
    // Resizing and moving are only requests; all four values are polled until the window reports
    // them.
    ASSERT_TRUE(pump_until([&] {
      const Geometry geometry = main_geometry(harness);
      return geometry.width == 820 && geometry.height == 640 && geometry.x == 30 &&
             geometry.y == 20;
    }));
    // Let the configure events reach the window before it goes.
    pump_for(200ms);
    // Resizing and moving have written nothing so far, so whatever is read below was saved by the
    // close.
    EXPECT_FALSE(std::filesystem::exists(state_file(harness)));
    harness.app().windows()->find("main")->close();
    // The window has to be gone from the registry before the file is read.
    ASSERT_TRUE(pump_until([&] { return harness.app().windows()->find("main") == nullptr; }));
    saved_on_close = quorvel::WindowStateFile(state_file(harness).string()).load("main");
    // Needed because the end of the body no longer stops the application, and "focus" is still
    // open.
    harness.quit();
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
  // An empty optional equals no state, so a missing "main" entry fails here too.
  EXPECT_EQ(saved_on_close, (quorvel::SavedWindowState{.size = {820, 640},
                                                       .position = quorvel::WindowPosition{30, 20},
                                                       .maximized = false}));
}

// No state file is planted, so the "main" entry can only come from this run.
TEST(WindowGeometry, OnlyTheMainWindowIsRemembered) {
  AppHarness harness;
  const auto result = harness.run([&] { ASSERT_NE(harness.open_window("focus"), nullptr); });
  ASSERT_TRUE(result.ok()) << result.error().message;
  const quorvel::WindowStateFile file(state_file(harness).string());
  EXPECT_TRUE(file.load("main").has_value());
  EXPECT_FALSE(file.load("focus").has_value());
}

}  // namespace
}  // namespace quorvel_test
