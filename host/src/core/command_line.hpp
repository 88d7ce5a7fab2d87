#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quorvel {

// What the command line asks for, decided before GTK sees it. Only the
// options below are known; GApplication's own --gapplication-service (a
// D-Bus activated start) passes through to it unchanged.
struct CommandLine {
  enum class Action {
    kRun,          // start (or hand over to the running instance)
    kShowVersion,  // print the version line on stdout, exit 0
    kShowHelp,     // print the usage on stdout, exit 0
    kUsageError,   // print `problem` and the usage on stderr, exit 2
  };
  Action action = Action::kRun;
  std::string problem;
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
