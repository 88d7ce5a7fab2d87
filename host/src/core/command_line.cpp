/*
 * Reads the program's arguments into a single action and builds the texts for the version and help
 * options. Parsing prints nothing and does not exit; it only returns what was asked for.
 */
#include "command_line.hpp"

namespace quorvel {

CommandLine parse_command_line(std::span<const std::string> args) {
  CommandLine result;
  // Starts at 1 to skip the program name; with no further arguments the action stays kRun.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--version") {
      // The first informational option wins, as with most tools.
      if (result.action == CommandLine::Action::kRun) {
        result.action = CommandLine::Action::kShowVersion;
      }
    } else if (arg == "--help" || arg == "-h") {
      if (result.action == CommandLine::Action::kRun) {
        result.action = CommandLine::Action::kShowHelp;
      }
    } else if (arg == "--gapplication-service") {
      // Handled by GApplication itself.
    } else {
      // A lone "-" is reported as an unexpected argument, not as an option.
      const bool is_option = arg.size() > 1 && arg[0] == '-';
      // Returns at once and drops any action already chosen, so "--version --bogus" is a usage
      // error.
      return {.action = CommandLine::Action::kUsageError,
              .problem = (is_option ? "unknown option " : "unexpected argument ") + arg};
    }
  }
  return result;
}

std::string version_line(std::string_view product, std::string_view version,
                         std::string_view revision) {
  std::string line(product);
  line.append(" ").append(version).append(" (").append(revision).append(")");
  return line;
}

std::string usage_text(std::string_view program) {
  std::string text = "Usage: ";
  text.append(program).append(
      " [--version | --help]\n"
      "Starts Quorvel, or brings the running window to the front.\n"
      "  --version   print the version and exit\n"
      "  -h, --help  print this help and exit\n");
  return text;
}

}  // namespace quorvel
