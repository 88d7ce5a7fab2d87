/*
 * Runs the application inside the test process, with its files under a temporary folder, and
 * drives its web pages from a test body. The body is called from within the GTK main loop once the
 * main page is ready, so a helper that waits for the application must keep turning that loop
 * through pump_until; a plain sleep would stall what it waits for. Settings are collected in the
 * constructor and handed over when run() creates the application, so a test changes them before
 * that. The remaining helpers cover the surroundings: the session bus, the keyring, a fake
 * notification service, a refusing port and a link recorder.
 */
#include "app_harness.hpp"

#include <arpa/inet.h>
#include <gio/gio.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "../spawn.hpp"
#include "window_spec.hpp"

namespace quorvel_test {

// Turns the default main context until `done` holds or time runs out. `done` is asked before the
// first turn and after each one, so a condition that already holds costs no wait. It may pump the
// loop itself, as wait_for_page does through js(); the clock is not read during such an inner
// wait, so the timeout can be overrun.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // A ticking source so the blocking iteration wakes up to check the clock.
  const guint tick = g_timeout_add(
      10, [](gpointer) { return gboolean{G_SOURCE_CONTINUE}; }, nullptr);
  bool ok = done();
  while (!ok && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    ok = done();
  }
  g_source_remove(tick);
  return ok;
}

void pump_for(std::chrono::milliseconds duration) {
  const auto until = std::chrono::steady_clock::now() + duration;
  // The extra second lets the condition end the wait rather than the timeout.
  pump_until([&] { return std::chrono::steady_clock::now() >= until; }, duration + 1s);
}

// Looks at running names and at activatable ones, because a keyring service that the bus would
// start on demand appears only in the second list.
bool secret_service_on_bus() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  bool found = false;
  for (const char* method : {"ListNames", "ListActivatableNames"}) {
    GVariant* names = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (names == nullptr) continue;
    GVariantIter* iter = nullptr;
    const gchar* name = nullptr;
    g_variant_get(names, "(as)", &iter);
    // `name` points into `names`, so the variant is released only after the loop.
    while (g_variant_iter_loop(iter, "&s", &name)) {
      found = found || g_strcmp0(name, "org.freedesktop.secrets") == 0;
    }
    g_variant_iter_free(iter);
    g_variant_unref(names);
  }
  g_object_unref(bus);
  return found;
}

std::optional<std::string> keyring_lookup(const std::string& service) {
  const SpawnResult lookup =
      spawn({"secret-tool", "lookup", "service", service, "user", "session"});
  if (!lookup.ran) ADD_FAILURE() << "secret-tool did not run: " << lookup.err;
  // Nothing found: a non-zero exit with nothing on stderr.
  if (!lookup.succeeded) {
    EXPECT_EQ(lookup.err, "") << "secret-tool lookup failed";
    return std::nullopt;
  }
  return lookup.out;
}

// Stores under the same attributes that keyring_lookup searches for, service and user; the two
// must change together.
bool keyring_store(const std::string& service, const std::string& secret) {
  // Secret and service travel as $1 and $2 instead of being pasted into the script, so quotes and
  // dollar signs in them stay plain data. The second "sh" fills $0. printf %s adds no newline to
  // the secret.
  const SpawnResult store = spawn(
      {"sh", "-c", R"(printf %s "$1" | secret-tool store --label="$2" service "$2" user session)",
       "sh", secret, service});
  EXPECT_TRUE(store.succeeded) << "secret-tool store failed: " << store.err;
  return store.succeeded;
}

// Only starts the process; the bus name is taken some time later, so call wait_until_ready before
// relying on it. Capabilities are passed as one argument joined by commas, such as "body,actions".
FakeNotificationService::FakeNotificationService(std::filesystem::path log,
                                                 const std::vector<std::string>& capabilities)
    : m_log(std::move(log)) {
  std::string listed;
  for (const std::string& capability : capabilities) {
    listed += (listed.empty() ? "" : ",") + capability;
  }
  const char* argv[] = {"/usr/bin/python3", QUORVEL_FAKE_NOTIFICATION_SERVER, m_log.c_str(),
                        listed.c_str(), nullptr};
  GError* error = nullptr;
  // DO_NOT_REAP_CHILD leaves the exit status to the destructor's waitpid.
  if (g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                    nullptr, &m_pid, &error) == FALSE) {
    ADD_FAILURE() << "could not start the fake notification service: " << error->message;
    g_error_free(error);
  }
}

FakeNotificationService::~FakeNotificationService() {
  if (m_pid <= 0) return;
  // Waiting after the signal leaves no zombie, and the process is gone before a later test starts
  // its own service.
  kill(m_pid, SIGTERM);
  waitpid(m_pid, nullptr, 0);
  g_spawn_close_pid(m_pid);
}

bool FakeNotificationService::wait_until_ready() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  const bool ready = pump_until([&] {
    // A failed or timed-out call counts as not ready yet, and the next turn asks again.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", "org.freedesktop.Notifications"),
        G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply != nullptr) {
      g_variant_get(reply, "(b)", &owned);
      g_variant_unref(reply);
    }
    return owned != FALSE;
  });
  g_object_unref(bus);
  return ready;
}

// Reads the log afresh on each call, one JSON document per line. A log that does not exist yet
// gives an empty list; a line that is not JSON throws.
std::vector<nlohmann::json> FakeNotificationService::notifications() const {
  std::vector<nlohmann::json> lines;
  std::ifstream in(m_log);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// A reply without "ok" counts as a success. With ok false and code "denied" but no text, the
// result is "denied: <no error text>". The reply must be a JSON object, since value() throws on
// other types, including the null that call() returns after a script failure.
std::string failure_of(const nlohmann::json& reply) {
  if (reply.value("ok", true)) return "<no error>";
  return reply.value("code", "<no code>") + ": " + reply.value("error", "<no error text>");
}

RefusingPort::RefusingPort(const std::string& origin) {
  const std::string prefix = "http://127.0.0.1:";
  if (!origin.starts_with(prefix)) {
    m_problem = origin + " is not an http://127.0.0.1:<port> origin";
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(origin.substr(prefix.size()))));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Bound without SO_REUSEADDR and never listening: the kernel refuses
  // every connection, and another bind to the port fails.
  m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API
  if (m_fd >= 0 && bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return;
  }
  // The message is built before close(), which could overwrite errno.
  m_problem = "cannot hold " + origin + ": " + std::strerror(errno) +
              " (does something else listen there?)";
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

RefusingPort::~RefusingPort() {
  if (m_fd >= 0) close(m_fd);
}

quorvel::Result<void> RecordingLinkOpener::open(const std::string& url) {
  // The refused address is not recorded, so `opened` lists successful opens only.
  if (url == failing_url) return quorvel::Error{"no browser in tests"};
  opened.push_back(url);
  return {};
}

AppHarness::AppHarness(quorvel::AssetTable assets, std::string ready_script)
    : m_ready_script(std::move(ready_script)) {
  char* root = g_dir_make_tmp("quorvel-integration-XXXXXX", nullptr);
  m_root = root;
  g_free(root);
  m_data_dir = m_root / "data";

  m_config = quorvel::default_app_config(assets);
  // A unique id: parallel test processes must not find each other on the bus.
  m_config.app_id = "app.quorvel.IntegrationTest.p" + std::to_string(getpid());
  m_config.data_dir = m_data_dir.string();
  m_config.cache_dir = (m_root / "cache").string();
  m_config.config_dir = (m_root / "config").string();
  m_config.link_opener = m_links;
  // The permission names "main" alone, and the command counts its runs, so a test can tell a
  // refused call from one that was carried out.
  m_config.permissions.grant("probe", "main");
  m_config.extra_commands.emplace_back("probe",
                                       [count = m_probe_calls](const quorvel::CommandCall& call) {
                                         ++*count;
                                         call.reply.ok("\"probed\"");
                                       });
}

AppHarness::~AppHarness() {
  // The application goes first, so it is no longer using the folders when they are deleted.
  // Deletion errors are ignored, as a destructor must not throw.
  m_app.reset();
  std::error_code ignored;
  std::filesystem::remove_all(m_root, ignored);
}

// Blocks until the application quits. The body runs from an idle callback, and the application
// quits after it unless m_keep_running is set; then something else must call quit(), or the
// watchdog does after 60 seconds.
quorvel::Result<int> AppHarness::run(const std::function<void()>& body) {
  m_app = std::make_unique<quorvel::Application>(m_config);
  const auto start = [this, &body] {
    WebKitWebView* main = view("main");
    if (main == nullptr || !wait_for_page(main)) {
      ADD_FAILURE() << "the main window's page did not load";
    } else {
      body();
    }
    if (!m_keep_running) quit();
  };
  // A bare pointer is enough: `start` and the `body` it refers to live in this call until the loop
  // has ended.
  const auto* start_ptr = &start;
  const guint idle = g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) {
        (*static_cast<const decltype(start)*>(data))();
        return gboolean{G_SOURCE_REMOVE};
      },
      const_cast<void*>(static_cast<const void*>(start_ptr)), nullptr);
  // The watchdog sits in the same main context, so it also fires while the body is waiting in
  // pump_until.
  const guint watchdog = g_timeout_add_seconds(
      60,
      [](gpointer self) {
        ADD_FAILURE() << "the test did not finish in time";
        static_cast<AppHarness*>(self)->quit();
        return gboolean{G_SOURCE_REMOVE};
      },
      this);

  quorvel::Result<int> result = m_app->run({"quorvel-integration-tests"});
  g_source_remove(watchdog);
  // The callback has normally removed itself by now, hence the lookup. If the application ended
  // before reaching it, it would still point to `start` on this stack frame and must not run
  // later.
  if (GSource* pending = g_main_context_find_source_by_id(nullptr, idle)) g_source_destroy(pending);
  return result;
}

void AppHarness::quit() {
  if (m_app && m_app->gtk_application() != nullptr) {
    g_application_quit(G_APPLICATION(m_app->gtk_application()));
  }
}

// Gives null while the application, its window list or the window does not exist, so callers can
// poll it during startup.
WebKitWebView* AppHarness::view(const std::string& label) {
  if (!m_app || m_app->windows() == nullptr) return nullptr;
  quorvel::AppWindow* window = m_app->windows()->find(label);
  return window != nullptr ? window->view() : nullptr;
}

// Null means the window could not be opened. A page that fails to load is reported as a test
// failure, but its view is still returned.
WebKitWebView* AppHarness::open_window(const std::string& label) {
  quorvel::WindowSpec spec{.label = label, .title = "Sessão de foco", .width = 460, .height = 64};
  auto window = m_app->open_window(spec);
  if (!window.ok()) {
    ADD_FAILURE() << window.error().message;
    return nullptr;
  }
  WebKitWebView* opened = (*window)->view();
  if (!wait_for_page(opened)) ADD_FAILURE() << "the page of window " << label << " did not load";
  return opened;
}

// The window and its page are waited for in turn, each with its own timeout. Unlike open_window,
// it returns null for either failure and reports nothing itself.
WebKitWebView* AppHarness::wait_for_window(const std::string& label) {
  if (!pump_until([&] { return view(label) != nullptr; })) return nullptr;
  WebKitWebView* found = view(label);
  return wait_for_page(found) ? found : nullptr;
}

bool AppHarness::wait_for_page(WebKitWebView* view) {
  return pump_until([&] {
    // A script sent during loading could still run in the previous document. A script error only
    // means another try, and the result must be the boolean true, not 1 or "true".
    if (webkit_web_view_is_loading(view)) return false;
    auto ready = js(view, m_ready_script);
    return ready.ok() && *ready == true;
  });
}

// Runs `body` as an async function, so it may await and must return its value: "return 1 + 1;"
// gives the number 2. The value crosses over as JSON text, and a thrown exception comes back as
// the error.
quorvel::Result<nlohmann::json> AppHarness::js(WebKitWebView* view, const std::string& body,
                                               const char* world) {
  struct Outcome {
    bool done = false;
    std::string text;
    std::string error;
  };
  // Shared with the callback, which may still arrive after this function has given up at 20
  // seconds and then needs a live object to write to.
  auto outcome = std::make_shared<Outcome>();
  const std::string wrapped = "const result = await (async () => {" + body +
                              "})();\n"
                              "return JSON.stringify(result === undefined ? null : result);";
  webkit_web_view_call_async_javascript_function(
      view, wrapped.c_str(), -1, nullptr, world, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes over the heap-allocated pointer passed as user data, so it is freed on every way
        // out.
        std::unique_ptr<std::shared_ptr<Outcome>> holder(
            static_cast<std::shared_ptr<Outcome>*>(data));
        Outcome& out = **holder;
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (value != nullptr) {
          char* text = jsc_value_to_string(value);
          out.text = text != nullptr ? text : "null";
          g_free(text);
          g_object_unref(value);
        } else {
          out.error = error != nullptr ? error->message : "unknown error";
          if (error != nullptr) g_error_free(error);
        }
        out.done = true;
      },
      new std::shared_ptr<Outcome>(outcome));
  if (!pump_until([&] { return outcome->done; }, 20s)) return quorvel::Error{"script timed out"};
  if (!outcome->error.empty()) return quorvel::Error{outcome->error};
  return nlohmann::json::parse(outcome->text);
}

// Command and arguments are written as JSON, which is valid JavaScript and takes care of quoting:
// "probe" with {} and 500 becomes window.harness.call("probe", {}, 500). The page must define
// window.harness. The 20-second limit of js() still applies, so a larger timeout_ms has no effect
// beyond it.
nlohmann::json AppHarness::call(WebKitWebView* view, const std::string& command,
                                const nlohmann::json& args, int timeout_ms) {
  const std::string body = "return await window.harness.call(" + nlohmann::json(command).dump() +
                           ", " + args.dump() + ", " + std::to_string(timeout_ms) + ");";
  auto reply = js(view, body);
  if (!reply.ok()) {
    ADD_FAILURE() << command << ": " << reply.error().message;
    return nullptr;
  }
  return *reply;
}

}  // namespace quorvel_test
