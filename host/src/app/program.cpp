#include "program.hpp"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "application.hpp"
#include "build_config.hpp"
#include "command_line.hpp"
#include "process_restart.hpp"

namespace quorvel {
namespace {

int fail(const char* what, const std::string& message) {
  static_cast<void>(std::fprintf(stderr, "Could not %s Quorvel: %s\n", what, message.c_str()));
  return 1;
}

}  // namespace

int run_program(int argc, char** argv, const std::function<AppConfig()>& make_config) {
  try {
    // Before anything runs: an update may rename a new build over this file.
    const std::string launched = launched_program_path();
    const std::vector<std::string> args(argv, argv + argc);
    // Answered here, before GTK: these need no display and start nothing.
    const CommandLine command_line = parse_command_line(args);
    const std::string invoked = args.empty() ? "quorvel" : args.front();
    const std::string program = invoked.substr(invoked.find_last_of('/') + 1);
    switch (command_line.action) {
      case CommandLine::Action::kShowVersion:
        static_cast<void>(
            std::printf("%s\n", version_line(build_config::kProductName, build_config::kVersion,
                                             build_config::kRevision)
                                    .c_str()));
        return 0;
      case CommandLine::Action::kShowHelp:
        static_cast<void>(std::fputs(usage_text(program).c_str(), stdout));
        return 0;
      case CommandLine::Action::kUsageError:
        static_cast<void>(std::fprintf(stderr, "%s: %s\n%s", program.c_str(),
                                       command_line.problem.c_str(), usage_text(program).c_str()));
        return kUsageExitStatus;
      case CommandLine::Action::kRun:
        break;
    }
    {
      Application app(make_config());
      const Result<int> status = app.run(args);
      if (!status) return fail("start", status.error().message);
      if (!app.restart_requested()) return *status;
    }
    // The application has shut down and released its windows and bus name.
    // The fresh copy starts plainly: a consent link was answered already.
    std::vector<std::string> restart_args;
    for (const std::string& arg : args) {
      if (arg != command_line.consent_link) restart_args.push_back(arg);
    }
    return fail("restart", relaunch_program(launched, restart_args).message);
  } catch (const std::exception& error) {
    return fail("start", error.what());
  }
}

}  // namespace quorvel
