#pragma once

#include <functional>
#include <string>

#include "command_dispatcher.hpp"
#include "result.hpp"
#include "shell_services.hpp"

namespace quorvel {

class AppWindow;
class FocusAlert;
class WindowManager;

struct CommandEnvironment {
  ShellServices& services;
  std::string version;
  // Leaves the main loop; the process then starts a fresh copy of itself.
  std::function<void()> request_restart;
  // The end-of-focus alert's counter, shared with its threads.
  FocusAlert& focus_alert;
  // The process's windows, once start-up has built them.
  std::function<WindowManager*()> windows;
  // Opens the main window as start-up does.
  std::function<Result<AppWindow*>()> open_main_window;
};

// app_info, window_state, restart_app.
void register_app_commands(CommandDispatcher& dispatcher, const CommandEnvironment& environment);

// read_session, write_session, delete_session: the session kept in `store`.
void register_session_commands(CommandDispatcher& dispatcher, const SessionStore& store);

// open_external and the notification commands.
void register_shell_commands(CommandDispatcher& dispatcher, const CommandEnvironment& environment);

// save_file: announces a download the main window's page starts next.
void register_file_commands(CommandDispatcher& dispatcher, const CommandEnvironment& environment);

// check_update, install_update, release_update: the updater.
void register_update_commands(CommandDispatcher& dispatcher, const CommandEnvironment& environment);

// schedule_focus, set_focus_widget, focus_widget_action, start_window_drag:
// the end-of-focus alert and the focus window.
void register_focus_commands(CommandDispatcher& dispatcher, const CommandEnvironment& environment);

}  // namespace quorvel
