/*
 * Runs the application with its real windows and checks what the page, GTK and the process's
 * output show: served content and policy, downloads, acceleration, title, size, lifetime and
 * focus. Each test passes a body to harness.run(), and that body runs scripts in the page and
 * pumps the main loop until asynchronous effects appear. Settings that the run must see from the
 * start, such as redirected output, are made before run(). Results needed afterwards live in
 * locals outside the body.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app_harness.hpp"

namespace quorvel_test {
namespace {

TEST(MainWindow, LoadsTheStartPageFromTheTableUnderItsPolicy) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    EXPECT_STREQ(webkit_web_view_get_uri(main), "quorvel://localhost/index.html");
    // The stamped nonce lets the marked inline script run; the policy header
    // keeps the unmarked one out.
    EXPECT_EQ(*harness.js(main, "return window.inlineWithNonce === true;"), true);
    EXPECT_EQ(*harness.js(main, "return window.inlineWithoutNonce === undefined;"), true);

    // One script fetches all four paths, so the answers come back as a single JSON object.
    // headers.get() yields null for an absent header, which is what the stylesheet's policy is
    // compared with below.
    const auto fetched = harness.js(main, R"(
      const read = async (path) => {
        const response = await fetch(path);
        return { status: response.status, type: response.headers.get("content-type"),
                 policy: response.headers.get("content-security-policy"),
                 body: await response.text() };
      };
      return { game: await read("/game"), missing: await read("/assets/missing.js"),
               css: await read("/assets/style.css"), again: await read("/") };)");
    ASSERT_TRUE(fetched.ok()) << fetched.error().message;
    const auto& pages = *fetched;
    // A route and an absent script both get the start page with status 200, not a 404.
    for (const char* key : {"game", "missing"}) {
      SCOPED_TRACE(key);
      EXPECT_EQ(pages[key]["status"], 200);
      EXPECT_EQ(pages[key]["type"], "text/html; charset=utf-8");
      EXPECT_NE(pages[key]["body"].get<std::string>().find("<title>Fixture start page</title>"),
                std::string::npos);
      EXPECT_NE(pages[key]["policy"].get<std::string>().find("script-src 'self' 'nonce-"),
                std::string::npos);
    }
    // Both policies contain the nonce, so equal strings would mean that two responses shared one.
    EXPECT_NE(pages["game"]["policy"], pages["again"]["policy"]) << "nonces must be fresh";
    EXPECT_EQ(pages["css"]["type"], "text/css; charset=utf-8");
    EXPECT_EQ(pages["css"]["policy"], nullptr);
    EXPECT_EQ(pages["css"]["body"], "body { color: #eee; }\n");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// The session token travels in some addresses (the event stream's): what
// the page logs and a failed stream reach no output of the process, Debug
// builds and debug logging included.
TEST(MainWindow, TokenInAPageAddressReachesNoOutput) {
  const std::filesystem::path captured =
      std::filesystem::temp_directory_path() / ("quorvel-output-" + std::to_string(getpid()));
  // Empties the stdio buffers first; otherwise text written earlier would end up in the capture
  // file.
  static_cast<void>(std::fflush(nullptr));
  // Duplicates of the real descriptors, kept so that both streams can be restored after the run.
  const int saved_stdout = dup(STDOUT_FILENO);
  const int saved_stderr = dup(STDERR_FILENO);
  const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  // Before the web process starts, so it inherits the capture.
  dup2(file, STDOUT_FILENO);
  // Both streams are duplicates of one descriptor and share its file offset, so their output is
  // interleaved and neither overwrites the other.
  dup2(file, STDERR_FILENO);
  // The two duplicates keep the file open.
  close(file);
  // Makes GLib print debug messages of every log domain. It is set before run() so that processes
  // started by the application inherit it.
  g_setenv("G_MESSAGES_DEBUG", "all", TRUE);

  AppHarness harness;
  harness.config().developer_extras = true;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    // The script's result is dropped because only the captured output matters. The promise settles
    // on the stream's error or after 2 seconds, and close() stops EventSource from reconnecting.
    static_cast<void>(harness.js(main, R"(
      console.log("session token=console-secret");
      console.error("session token=console-secret");
      const stream = new EventSource("http://127.0.0.1:9/events?token=console-secret");
      await new Promise((done) => { stream.onerror = done; setTimeout(done, 2000); });
      stream.close();
      return true;)"));
    // Leaves time for output that other processes write late.
    pump_for(500ms);
  });
  g_unsetenv("G_MESSAGES_DEBUG");
  // Must come before the descriptors are restored, or text still buffered would go to the real
  // output and escape the search.
  static_cast<void>(std::fflush(nullptr));
  dup2(saved_stdout, STDOUT_FILENO);
  dup2(saved_stderr, STDERR_FILENO);
  close(saved_stdout);
  close(saved_stderr);
  // Checked only now, so that a failure message reaches the real output and not the capture.
  ASSERT_TRUE(result.ok()) << result.error().message;

  std::ifstream in(captured);
  const std::string output{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(captured);
  EXPECT_EQ(output.find("console-secret"), std::string::npos) << output;
}

// What became of the downloads the engine started.
struct DownloadLog {
  // The counters overlap: one refused download gives started 1, failed 1 and finished 1.
  int started = 0;
  int finished = 0;
  int failed = 0;
};

// A page that starts a download (a link with "download", a response sent
// as an attachment) saves nothing anywhere: the interface asks for none.
TEST(MainWindow, RefusesDownloadsThePageStarts) {
  AppHarness harness;
  // The signal handlers hold a pointer to this, so it is declared outside the body and outlives
  // it.
  DownloadLog log;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    g_signal_connect(
        webkit_web_view_get_context(main), "download-started",
        G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer data) {
          auto* downloads = static_cast<DownloadLog*>(data);
          ++downloads->started;
          // The swapped form passes the user data as the first argument, so the handler can take
          // just the log and ignore the signal's own arguments.
          g_signal_connect_swapped(download, "finished",
                                   G_CALLBACK(+[](DownloadLog* l) { ++l->finished; }), downloads);
          g_signal_connect_swapped(download, "failed",
                                   G_CALLBACK(+[](DownloadLog* l) { ++l->failed; }), downloads);
        }),
        &log);
    static_cast<void>(harness.js(main, R"(
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob(["saved without asking"], { type: "text/plain" }));
      link.download = "quorvel-download-probe.txt";
      document.body.append(link);
      link.click();
      return true;)"));
    // The outcome of the wait is not checked. If no download starts, the counts compare as 0 and 0
    // and the folder checks below decide.
    pump_until([&] { return log.started > 0; }, 5s);
    pump_until([&] { return log.finished + log.failed > 0; }, 3s);
    pump_for(300ms);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
  // "finished" follows "failed" too: a refused download has failed.
  EXPECT_EQ(log.failed, log.started) << log.finished << " finished";
  // The special directory is null when the user has none configured, hence the skip. The home
  // directory is also tried with a "Downloads" subfolder.
  for (const char* folder : {g_get_home_dir(), g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)}) {
    if (folder == nullptr) continue;
    for (const auto& name :
         {"quorvel-download-probe.txt", "Downloads/quorvel-download-probe.txt"}) {
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / name))
          << folder << "/" << name;
    }
  }
}

// Compositing on a machine without a GPU runs on software GL and keeps the
// page busy for nothing: only a machine with a render node keeps WebKit's
// default (always accelerated).
TEST(MainWindow, HardwareAccelerationFollowsTheMachine) {
  bool render_node = false;
  // With an error code the iterator does not throw when /dev/dri is absent; the loop runs zero
  // times and render_node stays false.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored)) {
    if (entry.path().filename().string().starts_with("renderD")) render_node = true;
  }
  // g_strcmp0 accepts null, so an unset variable simply differs from "1".
  const bool software_gl = g_strcmp0(g_getenv("LIBGL_ALWAYS_SOFTWARE"), "1") == 0;
  AppHarness harness;
  const auto result = harness.run([&] {
    const WebKitHardwareAccelerationPolicy policy =
        webkit_settings_get_hardware_acceleration_policy(
            webkit_web_view_get_settings(harness.view("main")));
    // A render node without forced software GL expects ALWAYS. A render node with
    // LIBGL_ALWAYS_SOFTWARE=1, or no render node, expects NEVER.
    EXPECT_EQ(policy, render_node && !software_gl ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                  : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(MainWindow, TitleFollowsThePageAndFallsBackToQuorvel) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    GtkWindow* window = harness.app().windows()->find("main")->gtk_window();
    // The title reaches the window some time after the page has loaded, so it is polled.
    EXPECT_TRUE(pump_until(
        [&] { return std::string(gtk_window_get_title(window)) == "Fixture start page"; }));
    webkit_web_view_load_uri(main, "quorvel://localhost/untitled.html");
    ASSERT_TRUE(harness.wait_for_page(main));
    // Polled as well: the previous page's title may still be showing when the load ends.
    EXPECT_TRUE(pump_until([&] { return std::string(gtk_window_get_title(window)) == "Quorvel"; }))
        << gtk_window_get_title(window);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(MainWindow, OpensAtItsSizeAndKeepsItsMinimum) {
  AppHarness harness;
  const auto result = harness.run([&] {
    GtkWindow* window = harness.app().windows()->find("main")->gtk_window();
    WebKitWebView* main = harness.view("main");
    EXPECT_EQ(*harness.js(main, "return [window.innerWidth, window.innerHeight];"),
              nlohmann::json({1280, 860}));
    GdkRGBA background{};
    webkit_web_view_get_background_color(main, &background);
    // Turns a channel from 0.0 to 1.0 into the nearest byte. 0x16 is 22, stored as about 0.0863;
    // times 255 plus 0.5 is about 22.5, which truncates back to 22.
    const auto byte = [](double channel) { return static_cast<int>(channel * 255 + 0.5); };
    EXPECT_EQ(std::vector<int>({byte(background.red), byte(background.green), byte(background.blue),
                                byte(background.alpha)}),
              std::vector<int>({0x16, 0x18, 0x26, 0xFF}));

    // Asks for less than the minimum in both directions, so the window should stop at 360x600.
    gtk_window_resize(window, 200, 200);
    int width = 0;
    int height = 0;
    // A width below 1280 shows that the resize has taken effect. If it never does, the last size
    // read fails the checks below.
    pump_until([&] {
      gtk_window_get_size(window, &width, &height);
      return width < 1280;
    });
    EXPECT_EQ(width, 360);
    EXPECT_EQ(height, 600);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(WindowLifetime, ClosingMainWhileAnotherWindowLivesKeepsTheAppRunning) {
  AppHarness harness;
  bool survived = false;
  bool last_window_closed = false;
  // The body returns before the timeout fires, so the application must outlive it.
  harness.keep_running_after_body();
  const auto result = harness.run([&] {
    ASSERT_NE(harness.open_window("focus"), nullptr);
    harness.app().windows()->find("main")->close();
    // Checked from the outer loop: had closing "main" ended the application,
    // run() would have returned before this fires.
    g_timeout_add(
        700,
        [](gpointer data) {
          // The callback owns this heap-allocated state, which has to outlast the body. The
          // pointers inside refer to the test's locals, still alive because run() has not
          // returned.
          auto* state = static_cast<std::pair<AppHarness*, std::pair<bool*, bool*>>*>(data);
          AppHarness& h = *state->first;
          *state->second.first = h.app().windows()->find("main") == nullptr &&
                                 h.app().windows()->find("focus") != nullptr;
          *state->second.second = true;
          // With "main" gone this is the last window, so closing it is what lets run() return.
          h.app().windows()->find("focus")->close();
          delete state;
          // Removes the source after one call; a second call would use the state deleted above.
          return gboolean{G_SOURCE_REMOVE};
        },
        new std::pair<AppHarness*, std::pair<bool*, bool*>>(&harness,
                                                            {&survived, &last_window_closed}));
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_TRUE(survived);
  // And closing the last window ended run() on its own.
  EXPECT_TRUE(last_window_closed);
  EXPECT_EQ(*result, 0);
}

TEST(WindowEvents, FocusChangesReachThePage) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    GtkWindow* main_window = harness.app().windows()->find("main")->gtk_window();
    // The main window must hold the focus first, or there would be no loss to report.
    ASSERT_TRUE(pump_until([&] { return gtk_window_is_active(main_window) != FALSE; }))
        << "the main window never became active";
    ASSERT_NE(harness.open_window("focus"), nullptr);
    harness.app().windows()->find("focus")->present();
    // The predicate skips events that report focus gained, such as the one from the main window
    // becoming active. An undefined result is turned into null, which then fails the comparison.
    const auto lost = harness.js(main, R"(
      const event = await window.harness.waitForEvent(
          "window:focus", 5000, (payload) => payload.focused === false);
      return event ?? null;)");
    ASSERT_TRUE(lost.ok()) << lost.error().message;
    // Compares the whole event, so an extra or missing field fails too.
    EXPECT_EQ(*lost, nlohmann::json({{"name", "window:focus"}, {"payload", {{"focused", false}}}}));
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
