// The command line, as NUL-separated arguments (the first is the program).

#include <span>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Action = quorvel::CommandLine::Action;
  std::vector<std::string> args;
  for (std::string_view arg : quorvel_fuzz::split(quorvel_fuzz::text_of(data, size), '\0')) {
    args.emplace_back(arg);
  }

  const quorvel::CommandLine parsed = quorvel::parse_command_line(args);
  if (parsed.action == Action::kUsageError) {
    // The message names one of the arguments given.
    FUZZ_CHECK(!parsed.problem.empty());
    bool names_one = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
      names_one = names_one || parsed.problem.ends_with(" " + args[i]);
    }
    FUZZ_CHECK(names_one);
  } else {
    FUZZ_CHECK(parsed.problem.empty());
  }
  // A line that is accepted stays accepted without its last argument.
  if (args.size() > 1 && parsed.action != Action::kUsageError) {
    const std::vector<std::string> fewer(args.begin(), args.end() - 1);
    FUZZ_CHECK(quorvel::parse_command_line(fewer).action != Action::kUsageError);
  }

  const std::string program = args.front();
  FUZZ_CHECK(quorvel::usage_text(program).ends_with("\n"));
  FUZZ_CHECK(quorvel::version_line("Quorvel", "1.0.11", program).starts_with("Quorvel 1.0.11 ("));
  return 0;
}
