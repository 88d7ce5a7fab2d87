#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quorvel {

// What the command line asks for, decided before GTK sees it. Only the
// options below and one consent link are known; GApplication's own
// --gapplication-service (a D-Bus activated start) passes through to it
// unchanged. Any other link of the app's scheme is refused here, so it
// never reaches the running instance.
struct CommandLine {
  enum class Action {
    kRun,          // start (or hand over to the running instance)
    kShowVersion,  // print the version line on stdout, exit 0
    kShowHelp,     // print the usage on stdout, exit 0
    kUsageError,   // print `problem` and the usage on stderr, exit 2
  };
  Action action = Action::kRun;
  std::string problem;
  // A consent link (quorvel://authorize?request=<id>) the desktop passed,
  // already checked; GApplication hands it to the running instance.
  std::string consent_link;
};

inline constexpr int kUsageExitStatus = 2;

// `args` includes the program name at [0].
CommandLine parse_command_line(std::span<const std::string> args);

// "Quorvel 1.0.11 (3f2c9ab)".
std::string version_line(std::string_view product, std::string_view version,
                         std::string_view revision);

// A few lines naming the program and its options, ending in a newline.
std::string usage_text(std::string_view program);

}  // namespace quorvel
