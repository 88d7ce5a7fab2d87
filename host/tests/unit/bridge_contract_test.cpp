/*
 * Checks what the host and the interface must agree on: the contract file, the list of error codes
 * and the JSON that carries a failure. The contract is generated from the desktop permission table
 * and compared with the checked-in file, so a change on either side fails until both match. The
 * error code tests tie the list to the enum by position. The encoding tests parse each encoded
 * failure again and compare the whole object, so an extra or missing field fails too.
 */
#include "bridge_contract.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "bridge_error.hpp"
#include "case_name.hpp"

namespace {

using quorvel::BridgeErrorCode;
using quorvel::BridgeFailure;

// The interface's tests read this file; it must say what the host does.
TEST(BridgeContract, CheckedInFileIsTheDesktopTableAndTheErrorCodes) {
  std::ifstream file(QUORVEL_BRIDGE_CONTRACT);
  ASSERT_TRUE(file) << "cannot read " << QUORVEL_BRIDGE_CONTRACT;
  // Parsing without exceptions turns bad JSON into a discarded value, which fails the comparison
  // below and so still prints the expected contract.
  const nlohmann::json checked_in = nlohmann::json::parse(file, nullptr, false);
  const nlohmann::json actual =
      quorvel::bridge_contract(quorvel::PermissionTable::desktop_default());
  EXPECT_EQ(checked_in, actual) << QUORVEL_BRIDGE_CONTRACT
                                << " is out of date; the host's contract is:\n"
                                << actual.dump(2);
}

TEST(BridgeContract, ListsLabelsSortedAndEveryGrantedCommand) {
  // The labels of "b" are given as main, focus and must come out as focus, main. JSON arrays
  // compare in order, so this checks the sorting.
  const quorvel::PermissionTable table({{"b", {"main", "focus"}}, {"a", {"main"}}});
  EXPECT_EQ(quorvel::bridge_contract(table)["commands"],
            nlohmann::json::parse(R"({"a":["main"],"b":["focus","main"]})"));
}

TEST(BridgeErrorCodes, ListEveryCodeOnceInDeclarationOrderWithAWireName) {
  // kInternal is the last code: the list has one entry per code, in order.
  ASSERT_EQ(quorvel::kBridgeErrorCodes.size(),
            static_cast<std::size_t>(BridgeErrorCode::kInternal) + 1);
  std::set<std::string> names;
  for (std::size_t i = 0; i < quorvel::kBridgeErrorCodes.size(); ++i) {
    const BridgeErrorCode code = quorvel::kBridgeErrorCodes.at(i);
    EXPECT_EQ(static_cast<std::size_t>(code), i);
    const std::string name(quorvel::to_string(code));
    // The whole name must be lower-case words joined by single underscores: "malformed_request"
    // passes, "a__b" doesn't.
    EXPECT_TRUE(std::regex_match(name, std::regex("[a-z]+(_[a-z]+)*"))) << name;
    names.insert(name);
  }
  // The set keeps equal names once, so a shared name makes it smaller than the list.
  EXPECT_EQ(names.size(), quorvel::kBridgeErrorCodes.size()) << "two codes share a name";
}

struct EncodeCase {
  const char* name;
  BridgeFailure failure;
  const char* code;
  std::string message;  // as the relay reads it back
};

class EncodeBridgeFailure : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeBridgeFailure, GivesTheRelayJsonWithCodeAndMessage) {
  const EncodeCase& c = GetParam();
  const nlohmann::json sent =
      nlohmann::json::parse(quorvel::encode_bridge_failure(c.failure), nullptr, false);
  // Text that isn't JSON parses to a discarded value, which is no object, so the test stops here
  // and shows the raw text.
  ASSERT_TRUE(sent.is_object()) << quorvel::encode_bridge_failure(c.failure);
  EXPECT_EQ(sent, nlohmann::json({{"code", c.code}, {"message", c.message}}));
}

// The quoted case puts what looks like a code field inside the message; escaping must keep it
// text, so the code stays "failed". In the last case the lone byte E9 becomes U+FFFD, the three
// bytes EF BF BD.
INSTANTIATE_TEST_SUITE_P(
    Failures, EncodeBridgeFailure,
    testing::Values(
        EncodeCase{"fixed", quorvel::bridge_error::kNotPermitted, "denied", "Not permitted"},
        EncodeCase{"no_reply", quorvel::bridge_error::kNoReply, "internal", "No reply"},
        EncodeCase{"quotes_and_lines",
                   {BridgeErrorCode::kFailed, "Say \"no\"\n\\ then {\"code\":\"denied\"}"},
                   "failed",
                   "Say \"no\"\n\\ then {\"code\":\"denied\"}"},
        // A GError text is not always UTF-8; it must not stop the answer.
        EncodeCase{"invalid_utf8",
                   {BridgeErrorCode::kFailed, "caf\xe9 closed"},
                   "failed",
                   "caf\xef\xbf\xbd closed"}),
    quorvel_test::CaseName());

}  // namespace
