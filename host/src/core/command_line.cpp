/*
 * Turns the arguments into one decision before GTK starts, and builds the version and usage texts.
 * Parsing goes left to right in one pass: informational options and a consent link are gathered in
 * the result, while the first bad argument ends the pass.
 */
#include "command_line.hpp"

#include <utility>

#include "consent_link.hpp"

namespace quorvel {
namespace {

// Starts from a fresh result, so an option or link accepted earlier is dropped: "--version foo" is
// a usage error.
CommandLine usage_error(std::string problem) {
  CommandLine result;
  result.action = CommandLine::Action::kUsageError;
  result.problem = std::move(problem);
  return result;
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string> args) {
  CommandLine result;
  // Starts past the program name; with no further arguments the action stays kRun.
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
    } else if (is_app_scheme_link(arg)) {
      // The link itself is not repeated: it comes from outside and may hold
      // anything.
      if (!consent_request_of_link(arg)) {
        return usage_error("not a Quorvel authorization link");
      }
      // A valid link is never empty, so empty means none yet; repeating the same link is refused
      // too.
      if (!result.consent_link.empty()) {
        return usage_error("more than one authorization link");
      }
      result.consent_link = arg;
    } else {
      // The size test guards arg[0] for an empty argument and makes a lone "-" an unexpected
      // argument, not an option.
      const bool is_option = arg.size() > 1 && arg[0] == '-';
      return usage_error((is_option ? "unknown option " : "unexpected argument ") + arg);
    }
  }
  return result;
}

std::string version_line(std::string_view product, std::string_view version,
                         std::string_view revision) {
  // No newline at the end, unlike the usage text.
  std::string line(product);
  line.append(" ").append(version).append(" (").append(revision).append(")");
  return line;
}

std::string usage_text(std::string_view program) {
  std::string text = "Usage: ";
  text.append(program).append(
      " [--version | --help] [quorvel://authorize?request=ID]\n"
      "Starts Quorvel, or brings the running window to the front; with an\n"
      "authorization link from an agent, opens its consent request.\n"
      "  --version   print the version and exit\n"
      "  -h, --help  print this help and exit\n");
  return text;
}

}  // namespace quorvel
