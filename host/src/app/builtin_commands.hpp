#pragma once

#include <functional>
#include <string>

#include "command_dispatcher.hpp"
#include "shell_services.hpp"

namespace quorvel {

struct CommandEnvironment {
  ShellServices& services;
  std::string version;
  // Leaves the main loop; the process then starts a fresh copy of itself.
  std::function<void()> request_restart;
};

// app_info, window_state, restart_app, and the commands of features not in
// this version (known to the bridge, answering "Not available").
void register_app_commands(CommandDispatcher& dispatcher, const CommandEnvironment& environment);

// read_session, write_session, delete_session: the session vault.
void register_session_commands(CommandDispatcher& dispatcher,
                               const CommandEnvironment& environment);

// open_external and the notification commands.
void register_shell_commands(CommandDispatcher& dispatcher, const CommandEnvironment& environment);

}  // namespace quorvel
