/*
 * Checks two byte-level text conversions with tables of input and expected output. Percent
 * decoding must leave broken escapes as they are, and UTF-8 repair must keep well-formed sequences
 * and replace the rest. Both suites share one case type.
 */
#include "text_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"

namespace {

struct Case {
  const char* name;
  std::string input;
  std::string expected;
};

class PercentDecode : public testing::TestWithParam<Case> {};

TEST_P(PercentDecode, DecodesEscapes) {
  EXPECT_EQ(quorvel::percent_decode(GetParam().input), GetParam().expected);
}

// Decoding is a single pass: %2541 becomes %41 and is not decoded again to A. The raw-byte case
// gives its length, 3, because the result contains a NUL.
INSTANTIATE_TEST_SUITE_P(Cases, PercentDecode,
                         testing::Values(Case{"plain", "/a/b.js", "/a/b.js"},
                                         Case{"upper_and_lower_hex", "%2F%2f%2E%2e", "//.."},
                                         Case{"plus_is_not_space", "a+b", "a+b"},
                                         Case{"raw_bytes", "%FF%00x", std::string("\xFF\0x", 3)},
                                         Case{"percent_at_end", "a%", "a%"},
                                         Case{"one_hex_digit_at_end", "a%4", "a%4"},
                                         Case{"non_hex", "%G1%1G", "%G1%1G"},
                                         Case{"escaped_percent", "%2541", "%41"}),
                         quorvel_test::CaseName());

class ToValidUtf8 : public testing::TestWithParam<Case> {};

TEST_P(ToValidUtf8, ReplacesIllFormedSequences) {
  EXPECT_EQ(quorvel::to_valid_utf8(GetParam().input), GetParam().expected);
}

// The UTF-8 bytes of U+FFFD, the replacement character.
const std::string kFffd = "\xEF\xBF\xBD";

// A cut-off but so far valid sequence gives one replacement, so E2 82 at the end becomes one.
// Bytes that can never start or continue validly are replaced singly: 80 may not follow E0, so E0
// 80 AF becomes three. Literals such as "a\x80" "b" are split because a hex escape would swallow
// the following b.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToValidUtf8,
    testing::Values(Case{"ascii", "index.html", "index.html"},
                    Case{"two_three_four_byte", "\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80",
                         "\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80"},
                    Case{"lone_continuation",
                         "a\x80"
                         "b",
                         "a" + kFffd + "b"},
                    Case{"invalid_lead", "\xFF\xFE", kFffd + kFffd},
                    Case{"overlong_two_byte", "\xC0\xAF", kFffd + kFffd},
                    Case{"overlong_three_byte", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
                    Case{"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
                    Case{"above_max_code_point", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
                    Case{"truncated_at_end", "a\xE2\x82", "a" + kFffd},
                    Case{"truncated_before_ascii",
                         "\xF0\x9F\x98"
                         "x",
                         kFffd + "x"}),
    quorvel_test::CaseName());

}  // namespace
