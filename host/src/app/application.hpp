#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_config.hpp"
#include "command_dispatcher.hpp"
#include "gobject_ptr.hpp"
#include "result.hpp"
#include "shell_services.hpp"
#include "signal_connection.hpp"
#include "state_registry.hpp"
#include "web_context.hpp"
#include "window_manager.hpp"
#include "window_state_keeper.hpp"

namespace quorvel {

// The host process: a GtkApplication with the app id, so a second launch
// only presents the running instance's main window (or hands it its consent
// link), and the process lives while any of its windows is open.
class Application {
 public:
  explicit Application(AppConfig config);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  // Starts up and runs the main loop until the last window closes or a
  // restart is requested. An error means start-up failed.
  Result<int> run(const std::vector<std::string>& args);

  // Leaves the main loop soon (after the current call has answered); the
  // caller of run() then starts a fresh copy of the process.
  void request_restart();
  bool restart_requested() const { return m_restart_requested; }

  // Opens (or finds) a window; valid while running.
  Result<AppWindow*> open_window(const WindowSpec& spec);
  WindowManager* windows() const { return m_windows.get(); }
  StateRegistry& state() { return m_state; }
  GtkApplication* gtk_application() const { return m_application.get(); }

 private:
  static void on_startup(GApplication* application, gpointer self);
  static void on_activate(GApplication* application, gpointer self);
  static void on_open(GApplication* application, GFile** files, gint count, gchar* hint,
                      gpointer self);
  static void on_shutdown(GApplication* application, gpointer self);
  Result<void> start_up();
  void activate();
  // A link the desktop (or a second launch) handed over: a consent link
  // brings the main window forward on the consent view; anything else is
  // refused and changes nothing.
  void open_link(const std::string& link);
  Result<AppWindow*> open_main_window();
  void shut_down();
  void fail_start(const std::string& message);
  // The label of the window showing `view`; empty when none does.
  std::string window_label_of(WebKitWebView* view) const;
  void file_saved(const SavedFile& file);
  void file_not_saved(const std::string& name);

  AppConfig m_config;
  GObjectPtr<GtkApplication> m_application;
  std::vector<SignalConnection> m_signals;
  // Built at start-up, in this order, and torn down in reverse.
  StateRegistry m_state;
  std::unique_ptr<ShellServices> m_services;
  std::unique_ptr<CommandDispatcher> m_dispatcher;
  std::unique_ptr<WebContext> m_web_context;
  std::unique_ptr<WindowManager> m_windows;
  // Remembers the main window's geometry; outlives the window it follows.
  std::unique_ptr<WindowStateKeeper> m_main_window_state;
  std::optional<std::string> m_start_error;
  bool m_started_main_window = false;
  bool m_restart_requested = false;
};

}  // namespace quorvel
