// The session commands on a session bus where no Secret Service runs or can
// be started (ctest label "no-secret-service"; scripts/host-integration.sh
// runs them on such a bus).
#include <gtest/gtest.h>

#include <string>

#include "app_harness.hpp"

namespace quorvel_test {
namespace {

TEST(NoSecretService, SessionCommandsAnswerThatTheStoreIsUnavailable) {
  ASSERT_FALSE(secret_service_on_bus()) << "run through scripts/host-integration.sh";
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    struct Case {
      const char* command;
      nlohmann::json args;
      const char* failure;  // code: text
    };
    constexpr const char* kUnavailable = "vault_unavailable: Credential store unavailable";
    for (const Case& c : {
             Case{"read_session", nlohmann::json::object(), kUnavailable},
             Case{"write_session", {{"value", "{}"}}, kUnavailable},
             Case{"delete_session", nlohmann::json::object(), kUnavailable},
             // The size check needs no store.
             Case{"write_session",
                  {{"value", std::string(16385, 'x')}},
                  "invalid_arguments: Session too large"},
         }) {
      SCOPED_TRACE(c.command);
      EXPECT_EQ(failure_of(harness.call(main, c.command, c.args)), c.failure);
    }
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
