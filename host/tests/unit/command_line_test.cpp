/*
 * Checks how a list of arguments becomes one decision: run, show the version, show the help, or
 * report a usage error with its message. A table of cases drives the parser through one
 * parameterized test, and separate tests cover the consent link it hands on and the text printed
 * for version and usage.
 */
#include "command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"

namespace {

using Action = quorvel::CommandLine::Action;

// One row of the table. The problem text is empty except where the action is kUsageError.
struct Case {
  std::string name;
  std::vector<std::string> args;  // after the program name
  Action action;
  std::string problem;
};

class CommandLineCase : public testing::TestWithParam<Case> {};

TEST_P(CommandLineCase, Decides) {
  // The program's path goes first, as in argv. The parser has to skip it, or even the row without
  // arguments would be refused as an unexpected argument.
  std::vector<std::string> args{"/usr/bin/quorvel"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const quorvel::CommandLine parsed = quorvel::parse_command_line(args);
  EXPECT_EQ(parsed.action, GetParam().action);
  EXPECT_EQ(parsed.problem, GetParam().problem);
}

// The link comes back unchanged even when another accepted option stands before it, and the field
// is empty when no link was given.
TEST(CommandLineLink, KeepsTheCheckedConsentLink) {
  const std::vector<std::string> args{"quorvel", "--gapplication-service",
                                      "quorvel://authorize?request=Zq-9_x"};
  EXPECT_EQ(quorvel::parse_command_line(args).consent_link, "quorvel://authorize?request=Zq-9_x");
  EXPECT_EQ(quorvel::parse_command_line(std::vector<std::string>{"quorvel"}).consent_link, "");
}

// The rows fix the precedence. Among options that only print something the first wins, so
// --version --help shows the version. A usage error beats them wherever it stands, so --version
// --bogus fails. A valid consent link runs the app but gives way to --version, and a second link
// is an error even if both are well formed.
INSTANTIATE_TEST_SUITE_P(
    All, CommandLineCase,
    testing::Values(
        Case{"NoArguments", {}, Action::kRun, ""},
        // What a D-Bus activation passes; GApplication handles it.
        Case{"ApplicationService", {"--gapplication-service"}, Action::kRun, ""},
        Case{"Version", {"--version"}, Action::kShowVersion, ""},
        Case{"Help", {"--help"}, Action::kShowHelp, ""},
        Case{"ShortHelp", {"-h"}, Action::kShowHelp, ""},
        Case{"FirstInformationalOptionWins", {"--version", "--help"}, Action::kShowVersion, ""},
        Case{"UnknownLongOption", {"--verbose"}, Action::kUsageError, "unknown option --verbose"},
        Case{"UnknownShortOption", {"-v"}, Action::kUsageError, "unknown option -v"},
        Case{"OptionWithValueIsNotSplit",
             {"--version=2"},
             Action::kUsageError,
             "unknown option --version=2"},
        // A later unknown option still fails, even after one that would exit.
        Case{"UnknownAfterVersion",
             {"--version", "--bogus"},
             Action::kUsageError,
             "unknown option --bogus"},
        Case{"FileArgument", {"notes.txt"}, Action::kUsageError, "unexpected argument notes.txt"},
        Case{"LoneDash", {"-"}, Action::kUsageError, "unexpected argument -"},
        Case{"ConsentLink", {"quorvel://authorize?request=abc"}, Action::kRun, ""},
        Case{"ConsentLinkWithVersion",
             {"quorvel://authorize?request=abc", "--version"},
             Action::kShowVersion,
             ""},
        Case{"RefusedConsentLink",
             {"quorvel://authorize?request=abc&next=x"},
             Action::kUsageError,
             "not a Quorvel authorization link"},
        Case{"OtherAppLink",
             {"quorvel://localhost/index.html"},
             Action::kUsageError,
             "not a Quorvel authorization link"},
        Case{"TwoConsentLinks",
             {"quorvel://authorize?request=a", "quorvel://authorize?request=b"},
             Action::kUsageError,
             "more than one authorization link"}),
    quorvel_test::CaseName{});

TEST(CommandLineText, VersionLineAndUsage) {
  // The third argument is shown in parentheses as given, including the word "unknown".
  EXPECT_EQ(quorvel::version_line("Quorvel", "1.0.11", "3f2c9ab"), "Quorvel 1.0.11 (3f2c9ab)");
  EXPECT_EQ(quorvel::version_line("Quorvel", "1.0.11", "unknown"), "Quorvel 1.0.11 (unknown)");
  const std::string usage = quorvel::usage_text("quorvel");
  // Searching backwards from position 0 can only match at the start, so this is a prefix test: the
  // result is 0 or npos.
  EXPECT_EQ(usage.rfind("Usage: quorvel ", 0), 0U) << usage;
  EXPECT_NE(usage.find("--version"), std::string::npos);
  EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
