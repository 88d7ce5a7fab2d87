// Files for the user: a download the main window's top page announced lands
// in the XDG Downloads folder; nothing else is saved, and the top document is
// never a blob: page. Also the main view's autoplay policy.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app_harness.hpp"

namespace quorvel_test {
namespace {

namespace fs = std::filesystem;

// Points the XDG Downloads folder at a fresh directory through a test
// user-dirs.dirs, as the desktop's own setting does.
class TestDownloadsFolder {
 public:
  // The directory name carries the process id, so test processes running at the same time keep
  // apart. Within one process the path repeats, so only one of these objects may exist at a time.
  TestDownloadsFolder()
      : m_root(fs::temp_directory_path() / ("quorvel-xdg-" + std::to_string(getpid()))),
        m_downloads(m_root / "Baixados") {
    fs::remove_all(m_root);
    fs::create_directories(m_root / "config");
    fs::create_directories(m_downloads);
    // The unnamed stream is closed at the end of this statement, so the file is complete on disk
    // before GLib reads it below.
    std::ofstream(m_root / "config" / "user-dirs.dirs")
        << "XDG_DOWNLOAD_DIR=\"" << m_downloads.string() << "\"\n";
    // A later g_setenv can invalidate the pointer g_getenv returned, so the value is copied first.
    // An unset variable leaves m_previous empty, which the destructor tells apart from one set to
    // "".
    const char* previous = g_getenv("XDG_CONFIG_HOME");
    if (previous != nullptr) m_previous = previous;
    g_setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), TRUE);
    // GLib caches the special folders for the whole process. The reload has to follow both the
    // file and the variable, or lookups would go on giving the earlier Downloads folder.
    g_reload_user_special_dirs_cache();
  }
  // A copy would restore the environment and delete the directory a second time.
  TestDownloadsFolder(const TestDownloadsFolder&) = delete;
  TestDownloadsFolder& operator=(const TestDownloadsFolder&) = delete;
  // Each test declares this object before its AppHarness, so it is destroyed after it and the
  // folder outlasts the app. The variable is put back before the reload, so that the cache is
  // rebuilt from the restored setting.
  ~TestDownloadsFolder() {
    if (m_previous) {
      g_setenv("XDG_CONFIG_HOME", m_previous->c_str(), TRUE);
    } else {
      g_unsetenv("XDG_CONFIG_HOME");
    }
    g_reload_user_special_dirs_cache();
    // The overload taking an error code doesn't throw for file system errors; an exception leaving
    // a destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }

  const fs::path& path() const { return m_downloads; }
  // Lists whatever is in the folder, so a comparison with an exact set also catches stray files.
  // The set makes the unspecified order of directory_iterator irrelevant.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(m_downloads)) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }
  // A file that can't be opened reads as "", the same as an empty one; holds() therefore checks
  // existence as well.
  std::string text_of(const std::string& name) const {
    std::ifstream file(m_downloads / name);
    return {std::istreambuf_iterator<char>(file), {}};
  }
  // Whether `name` is there with all of `text` in it.
  bool holds(const std::string& name, const std::string& text) const {
    // A half-written file compares unequal, so this can be polled with pump_until until the whole
    // text has arrived.
    return fs::exists(m_downloads / name) && text_of(name) == text;
  }

 private:
  fs::path m_root;
  // Built from m_root in the constructor's initialiser list, so it must stay declared after it.
  fs::path m_downloads;
  std::optional<std::string> m_previous;
};

// Returns the permission bits alone, or -1 if stat fails. A regular file with st_mode 0100600
// gives 0600.
int mode_of(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 0777);
}

// Builds the script that asks the page to save a text. Dumping the strings as JSON turns them into
// valid script literals: a line break in the subtitle text becomes \n inside the quotes instead of
// breaking the script. Options such as {{"private", true}} become {"private":true}.
std::string save_text_call(const std::string& text, const std::string& name,
                           const nlohmann::json& options, bool announce = true) {
  return "return await window.harness.saveText(" + nlohmann::json(text).dump() + ", " +
         nlohmann::json(name).dump() + ", " + options.dump() + ", " +
         (announce ? "true" : "false") + ");";
}

TEST(FileSaving, AnAnnouncedDownloadLandsInDownloadsUnderAFreeSafeName) {
  TestDownloadsFolder downloads;
  // Takes the wanted name in advance: "../mapa-da-aula.svg" must lose its directory part, find
  // "mapa-da-aula.svg" in use and land as "mapa-da-aula (2).svg".
  std::ofstream(downloads.path() / "mapa-da-aula.svg") << "<svg>antigo</svg>";
  AppHarness harness;
  // A failed ASSERT in this lambda leaves only the lambda; the check after it covers the run
  // itself.
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    const auto first = harness.js(
        main, save_text_call("<svg>aula</svg>", "../mapa-da-aula.svg", {{"private", true}}));
    ASSERT_TRUE(first.ok()) << first.error().message;
    // An ok result only means that the script ran. A refusal by the host comes back in the
    // returned value, which failure_of reads.
    EXPECT_EQ(failure_of(*first), "<no error>");
    ASSERT_TRUE(pump_until([&] {
      return downloads.holds("mapa-da-aula (2).svg", "<svg>aula</svg>");
    })) << "the file never landed";
    EXPECT_EQ(mode_of(downloads.path() / "mapa-da-aula (2).svg"), 0600);

    const auto second = harness.js(main, save_text_call("1\n00:00:01,000 --> 00:00:02,000\nOlá\n",
                                                        "legendas.srt", {{"private", false}}));
    ASSERT_TRUE(second.ok()) << second.error().message;
    ASSERT_TRUE(pump_until([&] { return fs::exists(downloads.path() / "legendas.srt"); }));
    EXPECT_EQ(downloads.text_of("mapa-da-aula.svg"), "<svg>antigo</svg>") << "a file was replaced";
    EXPECT_EQ(downloads.names(),
              (std::set<std::string>{"mapa-da-aula.svg", "mapa-da-aula (2).svg", "legendas.srt"}));
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(FileSaving, AFileAskedToBeOpenedGoesToTheDesktopOnceSaved) {
  TestDownloadsFolder downloads;
  AppHarness harness;
  const auto result = harness.run([&] {
    const auto saved = harness.js(
        harness.view("main"), save_text_call("%PDF-1.4", "PDF bruto.pdf", {{"openAfter", true}}));
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    ASSERT_TRUE(pump_until([&] { return !harness.links().opened.empty(); }));
    // The URI form escapes the space, so the name ends in "PDF%20bruto.pdf". GLib allocates the
    // string, and g_free releases it.
    const std::unique_ptr<gchar, decltype(&g_free)> expected(
        g_filename_to_uri((downloads.path() / "PDF bruto.pdf").c_str(), nullptr, nullptr), &g_free);
    EXPECT_EQ(harness.links().opened, std::vector<std::string>{expected.get()});
    EXPECT_EQ(downloads.text_of("PDF bruto.pdf"), "%PDF-1.4");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(FileSaving, OnlyAnnouncedDownloadsFromTheMainTopPageAreSaved) {
  TestDownloadsFolder downloads;
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    // Started without an announcement: refused.
    ASSERT_TRUE(harness.js(main, save_text_call("segredo", "segredo.txt", {}, false)).ok());
    // An announcement of someone else's URL, or with no usable name.
    const auto foreign =
        harness.call(main, "save_file", {{"url", "blob:https://example.org/1"}, {"name", "a.txt"}});
    EXPECT_EQ(failure_of(foreign), "invalid_arguments: Not an object URL of the app");
    // Unlike "../mapa-da-aula.svg", this name has nothing left once the directory part is gone, so
    // it is refused rather than cleaned up.
    const auto nameless = harness.js(main, save_text_call("x", "../", {}));
    ASSERT_TRUE(nameless.ok());
    EXPECT_EQ(failure_of(*nameless), "invalid_arguments: Invalid file name");
    // The focus window may not save at all.
    WebKitWebView* focus = harness.open_window("focus");
    ASSERT_NE(focus, nullptr);
    const auto from_focus = harness.js(focus, save_text_call("foco", "foco.txt", {}));
    ASSERT_TRUE(from_focus.ok());
    EXPECT_EQ(failure_of(*from_focus), "denied: Not permitted");

    // A later announced download lands; by then the engine has dealt with
    // the earlier ones, and none of them did.
    ASSERT_TRUE(harness.js(main, save_text_call("depois", "depois.txt", {})).ok());
    ASSERT_TRUE(pump_until([&] { return downloads.holds("depois.txt", "depois"); }));
    // The exact set shows that "segredo.txt", "a.txt" and "foco.txt" are all absent.
    EXPECT_EQ(downloads.names(), std::set<std::string>{"depois.txt"});
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(FileSaving, TheTopDocumentIsNeverABlobPage) {
  TestDownloadsFolder downloads;
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    bool load_failed = false;
    const gulong handler = g_signal_connect(main, "load-failed",
                                            G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*,
                                                           GError*, gpointer done) -> gboolean {
                                              *static_cast<bool*>(done) = true;
                                              // FALSE lets the signal's remaining handlers run, so
                                              // watching the failure doesn't change how it is
                                              // handled.
                                              return FALSE;
                                            }),
                                            &load_failed);
    ASSERT_TRUE(harness
                    .js(main, R"(
      const url = URL.createObjectURL(new Blob(["<title>blob page</title>"], { type: "text/html" }));
      location.href = url;
      return url;)")
                    .ok());
    EXPECT_TRUE(pump_until([&] { return load_failed; })) << "the blob page was not refused";
    // The handler holds the address of load_failed, a local of this lambda, while the view lives
    // on.
    g_signal_handler_disconnect(main, handler);
    EXPECT_STREQ(webkit_web_view_get_uri(main), "quorvel://localhost/index.html");
    EXPECT_EQ(*harness.js(main, "return document.title;"), "Fixture start page");
    // A blob: document in a frame still loads (lesson widgets use them).
    const auto framed = harness.js(main, R"(
      const url = URL.createObjectURL(new Blob(["<p>in a frame</p>"], { type: "text/html" }));
      const frame = document.createElement("iframe");
      frame.src = url;
      document.body.append(frame);
      await new Promise((resolve) => frame.addEventListener("load", resolve));
      return frame.contentDocument.body.textContent;)");
    ASSERT_TRUE(framed.ok()) << framed.error().message;
    EXPECT_EQ(*framed, "in a frame");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// Narration moves to its next part without a click: the main view lets
// media with sound start on its own.
TEST(MainView, PlaysSoundWithoutAGesture) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    // Loaded by the host, not by a script: no user gesture is in play.
    webkit_web_view_load_uri(main, "quorvel://localhost/autoplay.html");
    nlohmann::json played;
    // A null value or a failed script, as can happen while the page is still changing, means "not
    // yet". Any other value ends the wait, so a blocked playback shows up in the comparison below
    // with what the page reported.
    ASSERT_TRUE(pump_until([&] {
      const auto value = harness.js(main, "return window.autoplayResult ?? null;");
      if (!value.ok() || value->is_null()) return false;
      played = *value;
      return true;
    })) << "the probe page never reported";
    EXPECT_EQ(played, "played");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
