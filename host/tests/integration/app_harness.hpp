#pragma once

#include <glib.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app_config.hpp"
#include "application.hpp"
#include "quorvel_fixture_assets.hpp"
#include "result.hpp"

namespace quorvel_test {

using namespace std::chrono_literals;

// Iterates the main loop until `done` holds or the time is up.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s);
void pump_for(std::chrono::milliseconds duration);

// Whether org.freedesktop.secrets runs on the session bus or can be started
// there.
bool secret_service_on_bus();

// The session item in the keyring, through secret-tool (attributes service
// and user "session"), so tests see the store itself and not the host.
std::optional<std::string> keyring_lookup(const std::string& service);
bool keyring_store(const std::string& service, const std::string& secret);

// A stand-in desktop notification service: owns org.freedesktop.Notifications
// on the test's session bus while it lives and reads back every Notify call
// (app_name, summary, body, desktop_entry, received_at_ms: wall-clock
// milliseconds since the epoch when it arrived).
class FakeNotificationService {
 public:
  // `capabilities`: what GetCapabilities answers.
  explicit FakeNotificationService(std::filesystem::path log,
                                   const std::vector<std::string>& capabilities = {"body",
                                                                                   "actions"});
  FakeNotificationService(const FakeNotificationService&) = delete;
  FakeNotificationService& operator=(const FakeNotificationService&) = delete;
  ~FakeNotificationService();

  bool wait_until_ready();
  std::vector<nlohmann::json> notifications() const;

 private:
  std::filesystem::path m_log;
  GPid m_pid = 0;
};

// A relay reply that failed, as "<code>: <error>" (the stable code the
// page acts on and the English text); "<no error>" for a success.
std::string failure_of(const nlohmann::json& reply);

// Holds the port of an http://127.0.0.1:<port> origin without listening on
// it: connections there are refused at once, and no other program can
// listen there while it lives. A test that must meet no service holds it.
class RefusingPort {
 public:
  explicit RefusingPort(const std::string& origin);
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  ~RefusingPort();

  bool held() const { return m_fd >= 0; }
  // Why the port is not held; empty when it is.
  const std::string& problem() const { return m_problem; }

 private:
  int m_fd = -1;
  std::string m_problem;
};

// A link opener that records instead of starting a browser.
class RecordingLinkOpener final : public quorvel::LinkOpener {
 public:
  quorvel::Result<void> open(const std::string& url) override;
  std::vector<std::string> opened;
  std::string failing_url;  // open() fails for this one
};

// Runs the real application on the fixture asset table, with its own data
// folders and a unique application id. The test body runs inside the main
// loop once the main window's page is ready; it drives the loop itself.
class AppHarness {
 public:
  // `ready_script` is an async function body answering whether a page is
  // ready for the test; the default waits for the fixture's harness.js.
  explicit AppHarness(quorvel::AssetTable assets = fixture_assets(),
                      std::string ready_script = "return typeof window.harness === 'object';");
  AppHarness(const AppHarness&) = delete;
  AppHarness& operator=(const AppHarness&) = delete;
  ~AppHarness();

  // Change before run(): the constructor seam of the application.
  quorvel::AppConfig& config() { return m_config; }
  RecordingLinkOpener& links() { return *m_links; }
  // How often the "probe" command (granted to "main") ran.
  int probe_calls() const { return *m_probe_calls; }

  // Runs the application until it ends; the body's end quits it unless the
  // body asked to keep it running. Returns run()'s result.
  quorvel::Result<int> run(const std::function<void()>& body);
  void keep_running_after_body() { m_keep_running = true; }
  void quit();

  quorvel::Application& app() { return *m_app; }
  WebKitWebView* view(const std::string& label);
  // Opens a window through the app's own factory and waits for its page.
  WebKitWebView* open_window(const std::string& label);
  // Waits until the app has a window `label` whose page is ready.
  WebKitWebView* wait_for_window(const std::string& label);
  bool wait_for_page(WebKitWebView* view);

  // Runs an async function body in the view (page world unless `world` is
  // given) and returns its JSON-serialised result.
  quorvel::Result<nlohmann::json> js(WebKitWebView* view, const std::string& body,
                                     const char* world = nullptr);
  // window.harness.call() from the page: the relay's reply message.
  nlohmann::json call(WebKitWebView* view, const std::string& command,
                      const nlohmann::json& args = nlohmann::json::object(), int timeout_ms = 5000);

  const std::filesystem::path& data_dir() const { return m_data_dir; }

 private:
  std::string m_ready_script;
  std::filesystem::path m_root;
  std::filesystem::path m_data_dir;
  std::shared_ptr<RecordingLinkOpener> m_links = std::make_shared<RecordingLinkOpener>();
  std::shared_ptr<int> m_probe_calls = std::make_shared<int>(0);
  quorvel::AppConfig m_config;
  std::unique_ptr<quorvel::Application> m_app;
  bool m_keep_running = false;
};

}  // namespace quorvel_test
