/*
 * Holds read_json to the answers of nlohmann's parser, which runs here without exceptions so that
 * a refused text comes back as a discarded value. One parameterised test feeds each text to both
 * parsers and takes the expected result from the reference, not from the list the text stands in.
 * The nesting limit plays no part in that comparison and has its own test with fixed answers.
 */
#include "json_reader.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "case_name.hpp"

namespace {

using quorvel::read_json;

// Deeper than the texts in both lists, so the limit never decides a comparison. The "nested" case
// goes deepest, with six containers open at once.
constexpr std::size_t kDeep = 64;

struct ReadCase {
  const char* name;
  // Built from a plain literal, so it would end at a NUL byte. The unicode_escapes case therefore
  // spells its zero as an escape inside a raw string, which reaches the parser as six characters.
  std::string text;
};

class ReadJsonAgreesWithNlohmann : public testing::TestWithParam<ReadCase> {};

// nlohmann's parser is the reference: the same texts are accepted, into the
// same values of the same number types, and the same texts are refused.
TEST_P(ReadJsonAgreesWithNlohmann, OnValueAndRefusal) {
  const std::string& text = GetParam().text;
  const nlohmann::json expected = nlohmann::json::parse(text, nullptr, false);
  const auto read = read_json(text, kDeep);
  if (expected.is_discarded()) {
    // The dump in the message is evaluated only when the expectation fails, which is when read
    // does hold a value.
    EXPECT_FALSE(read.has_value()) << read->dump();
    return;
  }
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, expected);
  // nlohmann compares numbers by value across types, so 1 equals 1.0. The printed text tells them
  // apart: a reader that turned "1.0" into an integer would pass the line above and fail here.
  EXPECT_EQ(read->dump(), expected.dump());
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, ReadJsonAgreesWithNlohmann,
    testing::Values(ReadCase{"call", R"({"command":"write_session","args":{"value":"abc"}})"},
                    ReadCase{"whitespace", " \t\r\n{ \"a\" : [ 1 , true , false , null ] }\n"},
                    ReadCase{"empty_containers", R"({"a":{},"b":[],"c":""})"},
                    ReadCase{"named_escapes", R"(["\"\\\/\b\f\n\r\t"])"},
                    ReadCase{"unicode_escapes", R"(["\u00e9\u0041\u20AC\u0000"])"},
                    ReadCase{"surrogate_pair", R"(["\ud83d\ude80"])"},
                    ReadCase{"raw_utf8", "[\"Sessão 🚀 ü \xe2\x80\xa8\"]"},
                    ReadCase{"integers", "[0,-0,7,-7,9223372036854775807,-9223372036854775808]"},
                    ReadCase{"unsigned_and_beyond", "[18446744073709551615,18446744073709551616]"},
                    ReadCase{"fractions", "[0.5,-1.25e-3,1E+2,2e2,1.0]"},
                    ReadCase{"repeated_key_keeps_last", R"({"a":"first","a":{"b":"second"}})"},
                    ReadCase{"nested", R"({"a":[{"b":[[["c"]]]}]})"},
                    ReadCase{"scalar_document", "\"text\""}),
    quorvel_test::CaseName());

// Escapes such as \xc0 in ordinary literals become raw bytes before the parser sees them, while
// those in R"(...)" literals arrive as a backslash and letters. That is why bad UTF-8 is written
// the first way and bad JSON escapes the second.
INSTANTIATE_TEST_SUITE_P(
    Refused, ReadJsonAgreesWithNlohmann,
    testing::Values(
        ReadCase{"empty", ""}, ReadCase{"only_space", "  "}, ReadCase{"unterminated_object", "{"},
        ReadCase{"unterminated_string", R"({"a":"abc)"}, ReadCase{"backslash_at_end", "[\"abc\\"},
        ReadCase{"trailing_comma", "[1,]"}, ReadCase{"trailing_comma_object", R"({"a":1,})"},
        ReadCase{"missing_colon", R"({"a" 1})"}, ReadCase{"unquoted_key", "{a:1}"},
        ReadCase{"single_quotes", "['a']"}, ReadCase{"comment", "[1 /* x */]"},
        ReadCase{"trailing_garbage", "{} x"}, ReadCase{"two_documents", "{}{}"},
        ReadCase{"raw_control_character", "[\"a\tb\"]"}, ReadCase{"unknown_escape", R"(["\x41"])"},
        ReadCase{"short_unicode_escape", R"(["\u12"])"}, ReadCase{"bad_hex", R"(["\u12g4"])"},
        ReadCase{"lone_high_surrogate", R"(["\ud83d"])"},
        ReadCase{"high_then_letter", R"(["\ud83dx"])"},
        ReadCase{"lone_low_surrogate", R"(["\ude80"])"},
        ReadCase{"two_high_surrogates", R"(["\ud83d\ud83d"])"},
        ReadCase{"overlong_utf8", "[\"\xc0\xaf\"]"},
        ReadCase{"utf8_surrogate", "[\"\xed\xa0\x80\"]"},
        ReadCase{"truncated_utf8", "[\"\xe2\x82\"]"}, ReadCase{"stray_continuation", "[\"\x80\"]"},
        ReadCase{"above_unicode", "[\"\xf4\x90\x80\x80\"]"}, ReadCase{"leading_zero", "[01]"},
        ReadCase{"plus_sign", "[+1]"}, ReadCase{"bare_minus", "[-]"}, ReadCase{"bare_dot", "[.5]"},
        ReadCase{"dot_without_digits", "[1.]"}, ReadCase{"exponent_without_digits", "[1e]"},
        ReadCase{"float_overflow", "[1e400]"}, ReadCase{"misspelt_literal", "[tru]"},
        ReadCase{"literal_prefix", "[nulll]"}, ReadCase{"nan", "[NaN]"}),
    quorvel_test::CaseName());

// The limit is inclusive and counts empty containers: with a limit of 3, "[[[]]]" is read and
// "[[[[]]]]" is refused. The last text opens four objects, which shows that objects count as
// arrays do.
TEST(ReadJson, RefusesNestingBeyondTheLimit) {
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  EXPECT_TRUE(read_json(nested(3), 3).has_value());
  EXPECT_FALSE(read_json(nested(4), 3).has_value());
  EXPECT_FALSE(read_json(R"({"a":{"b":{"c":{}}}})", 3).has_value());
}

}  // namespace
