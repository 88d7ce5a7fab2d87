/*
 * Checks how a message from a page becomes a command the host may run. decode_bridge_request turns
 * the text into a command with arguments, or refuses it; size and nesting limits come first and
 * have their own error message. admit_bridge_call puts gates around that step: the page's origin,
 * the message's shape, whether the command is known, and whether the view's label may use it. The
 * first gate that fails decides the answer, so several cases are wrong in one way only and others
 * show which gate comes first.
 */
#include "bridge_request.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "case_name.hpp"

namespace {

using quorvel::admit_bridge_call;
using quorvel::BridgeCall;
using quorvel::decode_bridge_request;
using quorvel::PermissionTable;

struct DecodeCase {
  const char* name;
  const char* text;
  // When this is nullptr, args isn't read and may be nullptr too.
  const char* command;  // nullptr: must be refused as malformed
  const char* args;
};

class DecodeBridgeRequest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeBridgeRequest, AcceptsOnlyTheCallShape) {
  const DecodeCase& c = GetParam();
  const auto request = decode_bridge_request(c.text);
  if (c.command == nullptr) {
    ASSERT_FALSE(request.ok());
    EXPECT_EQ(request.error().message, "Malformed request");
    EXPECT_EQ(quorvel::to_string(request.error().code), "malformed_request");
    // The checks below need a decoded request and a non-null args text.
    return;
  }
  ASSERT_TRUE(request.ok()) << request.error().message;
  EXPECT_EQ(request->command, c.command);
  // Compares parsed values, so spacing and key order don't matter. Absent args must decode to an
  // empty object.
  EXPECT_EQ(request->args, nlohmann::json::parse(c.args));
}

INSTANTIATE_TEST_SUITE_P(
    Valid, DecodeBridgeRequest,
    testing::Values(DecodeCase{"with_args",
                               R"({"command":"open_external","args":{"url":"https://a.b"}})",
                               "open_external", R"({"url":"https://a.b"})"},
                    DecodeCase{"args_absent", R"({"command":"app_info"})", "app_info", "{}"},
                    DecodeCase{"extra_fields_ignored", R"({"command":"app_info","args":{},"id":3})",
                               "app_info", "{}"}),
    quorvel_test::CaseName());

// Args may be left out but not be null: "args":null is refused, while a message without args is
// accepted. A valid object followed by more text is refused as a whole.
INSTANTIATE_TEST_SUITE_P(
    Malformed, DecodeBridgeRequest,
    testing::Values(
        DecodeCase{"not_json", "{command:app_info}", nullptr, nullptr},
        DecodeCase{"empty", "", nullptr, nullptr},
        DecodeCase{"array", R"(["app_info"])", nullptr, nullptr},
        DecodeCase{"string", R"("app_info")", nullptr, nullptr},
        DecodeCase{"command_missing", R"({"args":{}})", nullptr, nullptr},
        DecodeCase{"command_number", R"({"command":7})", nullptr, nullptr},
        DecodeCase{"command_empty", R"({"command":""})", nullptr, nullptr},
        DecodeCase{"args_array", R"({"command":"app_info","args":[]})", nullptr, nullptr},
        DecodeCase{"args_null", R"({"command":"app_info","args":null})", nullptr, nullptr},
        DecodeCase{"args_string", R"({"command":"app_info","args":"x"})", nullptr, nullptr},
        DecodeCase{"trailing_garbage", R"({"command":"app_info"} x)", nullptr, nullptr}),
    quorvel_test::CaseName());

struct GateCase {
  const char* name;
  const char* uri;
  // Empty when the page sent something other than a string; such a call fails the shape gate.
  std::optional<std::string> message;
  const char* label;
  const char* error;  // nullptr: admitted
  const char* code;   // the code the page gets beside the error
};

class AdmitBridgeCall : public testing::TestWithParam<GateCase> {};

TEST_P(AdmitBridgeCall, AppliesTheGatesInOrder) {
  const GateCase& c = GetParam();
  // The commands that exist, apart from who may use them. restart_app and focus_widget_action must
  // be in this list, or their cases would stop at "Unknown command" and never reach the permission
  // gate.
  const auto known = [](std::string_view command) {
    return command == "app_info" || command == "restart_app" || command == "focus_widget_action";
  };
  const auto admitted = admit_bridge_call(
      BridgeCall{c.uri, c.message ? std::optional<std::string_view>(*c.message) : std::nullopt,
                 c.label},
      known, PermissionTable::desktop_default());
  if (c.error == nullptr) {
    EXPECT_TRUE(admitted.ok()) << admitted.error().message;
  } else {
    ASSERT_FALSE(admitted.ok());
    EXPECT_EQ(admitted.error().message, c.error);
    // The code alone doesn't tell the gates apart: a wrong origin and a missing permission both
    // give "denied", so the message is checked as well.
    EXPECT_EQ(quorvel::to_string(admitted.error().code), c.code);
  }
}

// A well-formed call to a known command, so in the cases that use it only the uri or the label
// decides.
const std::string kAppInfo = R"({"command":"app_info","args":{}})";

// origin_checked_before_shape fails two gates and must report the first, "Denied". The origin has
// to match as a whole: "localhost.evil" begins with the right host and is still refused, as are a
// port or a user name added to it. The path and fragment don't matter, so "/game#x" is admitted.
INSTANTIATE_TEST_SUITE_P(
    Gates, AdmitBridgeCall,
    testing::Values(
        GateCase{"app_page", "quorvel://localhost/index.html", kAppInfo, "main", nullptr, nullptr},
        GateCase{"app_route", "quorvel://localhost/game#x", kAppInfo, "focus", nullptr, nullptr},
        GateCase{"other_origin", "http://127.0.0.1:9/", kAppInfo, "main", "Denied", "denied"},
        GateCase{"lookalike_host", "quorvel://localhost.evil/index.html", kAppInfo, "main",
                 "Denied", "denied"},
        GateCase{"port_on_app_host", "quorvel://localhost:80/index.html", kAppInfo, "main",
                 "Denied", "denied"},
        GateCase{"user_info", "quorvel://x@localhost/index.html", kAppInfo, "main", "Denied",
                 "denied"},
        GateCase{"about_blank", "about:blank", kAppInfo, "main", "Denied", "denied"},
        GateCase{"no_page_yet", "", kAppInfo, "main", "Denied", "denied"},
        GateCase{"origin_checked_before_shape", "http://127.0.0.1:9/", std::nullopt, "main",
                 "Denied", "denied"},
        GateCase{"not_a_string", "quorvel://localhost/", std::nullopt, "main", "Malformed request",
                 "malformed_request"},
        GateCase{"bad_json", "quorvel://localhost/", std::string("{"), "main", "Malformed request",
                 "malformed_request"},
        GateCase{"unknown_command", "quorvel://localhost/", std::string(R"({"command":"rm"})"),
                 "main", "Unknown command", "unknown_command"},
        GateCase{"known_but_other_label", "quorvel://localhost/",
                 std::string(R"({"command":"focus_widget_action","args":{"action":"seal"}})"),
                 "main", "Not permitted", "denied"},
        GateCase{"restart_from_focus", "quorvel://localhost/",
                 std::string(R"({"command":"restart_app"})"), "focus", "Not permitted", "denied"},
        GateCase{"unknown_label", "quorvel://localhost/", kAppInfo, "popup", "Not permitted",
                 "denied"}),
    quorvel_test::CaseName());

// Messages the parser must never see: too large, or nested so deeply that
// walking them would exhaust the stack.
struct OversizedCase {
  const char* name;
  std::string text;
};

class DecodeOversizedRequest : public testing::TestWithParam<OversizedCase> {};

TEST_P(DecodeOversizedRequest, IsRefusedBeforeParsing) {
  const auto request = decode_bridge_request(GetParam().text);
  ASSERT_FALSE(request.ok());
  // This differs from the "Malformed request" of the shape checks, which shows that a limit
  // refused the text.
  EXPECT_EQ(request.error().message, "Invalid request");
}

// Valid JSON with depth arrays inside two objects, so the total nesting is depth + 2:
// nested_args(2) ends in {"a":[[]]}} and is four levels deep.
std::string nested_args(std::size_t depth) {
  return R"({"command":"app_info","args":{"a":)" + std::string(depth, '[') +
         std::string(depth, ']') + "}}";
}

// With the two outer objects, kMaxBridgeMessageDepth - 1 arrays make one level too many. The long
// text is only two levels deep, so its length alone must get it refused: the x's fill the whole
// byte limit and the JSON around them goes over it.
INSTANTIATE_TEST_SUITE_P(
    Limits, DecodeOversizedRequest,
    testing::Values(
        OversizedCase{"deeply_nested", nested_args(38000)},
        OversizedCase{"just_over_the_depth", nested_args(quorvel::kMaxBridgeMessageDepth - 1)},
        OversizedCase{"too_long", R"({"command":"app_info","args":{"a":")" +
                                      std::string(quorvel::kMaxBridgeMessageBytes, 'x') + "\"}}"}),
    quorvel_test::CaseName());

TEST(DecodeBridgeRequestLimits, CountsOnlyBracketsOutsideStrings) {
  // Brackets inside strings (escaped quotes included) are text, not nesting.
  const std::string brackets(1000, '[');
  // The string in "a" starts with an escaped backslash and an escaped quote. Reading that quote as
  // the end of the string would count the 1000 brackets after it as nesting; the real depth is
  // four, two objects and the arrays in "b".
  const auto request = decode_bridge_request(R"({"command":"app_info","args":{"a":"\\\")" +
                                             brackets + R"(","b":[[1]]}})");
  ASSERT_TRUE(request.ok()) << request.error().message;
  EXPECT_EQ(request->args["b"], nlohmann::json::parse("[[1]]"));
  // Exactly at the limit: kMaxBridgeMessageDepth - 2 arrays plus two objects. Together with
  // just_over_the_depth this fixes the limit to the level.
  const auto deepest = decode_bridge_request(nested_args(quorvel::kMaxBridgeMessageDepth - 2));
  EXPECT_TRUE(deepest.ok()) << deepest.error().message;
}

}  // namespace
