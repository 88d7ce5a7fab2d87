/*
 * Checks three promises of the secret-holding helpers: JSON quoting loses no byte, wiping a JSON
 * tree overwrites its strings in place, and a moved-from secret is empty. The quoting cases run
 * one text at a time through json_quoted and then through a real JSON parser, so the expected
 * value is the input itself. The wiping tests compare with NUL strings of the old length.
 */
#include "secret_memory.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "case_name.hpp"

namespace {

using quorvel::SecretString;

struct QuoteCase {
  const char* name;
  std::string text;
};

class JsonQuoted : public testing::TestWithParam<QuoteCase> {};

// The reply to read_session is this literal; the page parses it back.
TEST_P(JsonQuoted, ParsesBackToTheSameText) {
  const std::string& text = GetParam().text;
  const SecretString quoted = SecretString::json_quoted(text);
  // With exceptions turned off, malformed text gives a discarded value, which then fails the
  // is_string check.
  const auto parsed = nlohmann::json::parse(quoted.view(), nullptr, false);
  ASSERT_TRUE(parsed.is_string()) << quoted.view();
  EXPECT_EQ(parsed.get<std::string>(), text);
}

// The control-character text passes its length, 4, because it starts with a NUL that would
// otherwise end it.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonQuoted,
    testing::Values(
        QuoteCase{"empty", ""}, QuoteCase{"session", R"({"token":"abc","user":{"user_id":"u"}})"},
        QuoteCase{"backslashes", R"(a\b\\c\"d)"}, QuoteCase{"named_escapes", "\b\f\n\r\t"},
        QuoteCase{"other_controls", std::string("\x00\x01\x1f\x7f", 4)},
        QuoteCase{"non_ascii", "Sessão 🚀 ü"}, QuoteCase{"line_separators", "\u2028\u2029"},
        QuoteCase{"long", std::string(16384, '"')}),
    quorvel_test::CaseName());

TEST(WipeJsonStrings, ZeroesEveryStringValueAtAnyDepth) {
  auto args = nlohmann::json::parse(R"({"value":"secret","list":["a",{"deep":"bb"}],"n":7})");
  quorvel::wipe_json_strings(args);
  EXPECT_EQ(args["value"], std::string(6, '\0'));
  EXPECT_EQ(args["list"][0], std::string(1, '\0'));
  EXPECT_EQ(args["list"][1]["deep"], std::string(2, '\0'));
  EXPECT_EQ(args["n"], 7);
}

// Depth alone must not exhaust the stack: the walk keeps its own list.
TEST(WipeJsonStrings, ReachesTheBottomOfADeepNesting) {
  constexpr int kDepth = 200000;
  nlohmann::json value = "secret";
  for (int level = 0; level < kDepth; ++level) {
    nlohmann::json outer = level % 2 == 0 ? nlohmann::json::array() : nlohmann::json::object();
    if (outer.is_array()) {
      // Moving keeps each level cheap; copying would duplicate the whole nesting built so far.
      outer.push_back(std::move(value));
    } else {
      outer["k"] = std::move(value);
    }
    value = std::move(outer);
  }
  quorvel::wipe_json_strings(value);
  // Each level holds exactly one element, so following begin() leads straight to the innermost
  // string.
  const nlohmann::json* bottom = &value;
  while (bottom->is_structured()) bottom = &*bottom->begin();
  EXPECT_EQ(*bottom, std::string(6, '\0'));
}

TEST(SecretStringMove, LeavesNothingBehind) {
  SecretString first("a session text longer than the short-string buffer");
  SecretString second(std::move(first));
  EXPECT_EQ(first.size(), 0U);  // NOLINT(bugprone-use-after-move): the point of the test
  EXPECT_EQ(second.view(), "a session text longer than the short-string buffer");
  second.clear();
  EXPECT_EQ(second.view(), "");
}

}  // namespace
