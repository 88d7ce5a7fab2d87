/*
 * Process entry point: it answers version, help and usage errors directly, and otherwise runs the
 * application and turns its result into the exit status. When the application asks for a restart,
 * it is destroyed first, and then the program path captured at the start is relaunched with the
 * same arguments.
 */
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "application.hpp"
#include "build_config.hpp"
#include "command_line.hpp"
#include "process_restart.hpp"
#include "quorvel_interface_assets.hpp"

namespace {

// `what` is a verb completing the sentence. The fixed return of 1 lets callers report and exit in
// one statement.
int fail(const char* what, const std::string& message) {
  static_cast<void>(std::fprintf(stderr, "Could not %s Quorvel: %s\n", what, message.c_str()));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Before anything runs: an update may rename a new build over this file.
    const std::string launched = quorvel::launched_program_path();
    const std::vector<std::string> args(argv, argv + argc);
    // Answered here, before GTK: these need no display and start nothing.
    const quorvel::CommandLine command_line = quorvel::parse_command_line(args);
    const std::string invoked = args.empty() ? "quorvel" : args.front();
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept; "/usr/bin/quorvel" is cut
    // from index 9.
    const std::string program = invoked.substr(invoked.find_last_of('/') + 1);
    switch (command_line.action) {
      case quorvel::CommandLine::Action::kShowVersion:
        static_cast<void>(std::printf(
            "%s\n",
            quorvel::version_line(quorvel::build_config::kProductName,
                                  quorvel::build_config::kVersion, quorvel::build_config::kRevision)
                .c_str()));
        return 0;
      case quorvel::CommandLine::Action::kShowHelp:
        static_cast<void>(std::fputs(quorvel::usage_text(program).c_str(), stdout));
        return 0;
      case quorvel::CommandLine::Action::kUsageError:
        static_cast<void>(std::fprintf(stderr, "%s: %s\n%s", program.c_str(),
                                       command_line.problem.c_str(),
                                       quorvel::usage_text(program).c_str()));
        return quorvel::kUsageExitStatus;
      case quorvel::CommandLine::Action::kRun:
        break;
    }
    {
      // The inner block ends the application's lifetime before the relaunch below.
      quorvel::Application app(quorvel::default_app_config(quorvel::embedded_interface_assets()));
      const quorvel::Result<int> status = app.run(args);
      if (!status) return fail("start", status.error().message);
      // Going past this line means a restart. If relaunch_program returns, its message is reported
      // as a failure and the exit status is 1.
      if (!app.restart_requested()) return *status;
    }
    // The application has shut down and released its windows and bus name.
    return fail("restart", quorvel::relaunch_program(launched, args).message);
  } catch (const std::exception& error) {
    return fail("start", error.what());
  }
}
