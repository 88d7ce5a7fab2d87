// The session commands on a session bus where no Secret Service runs or can
// be started (ctest label "no-secret-service"; scripts/host-integration.sh
// runs them on such a bus).
#include <gtest/gtest.h>

#include <string>

#include "app_harness.hpp"

namespace quorvel_test {
namespace {

std::string error_of(const nlohmann::json& reply) {
  return reply.value("ok", true) ? "<no error>" : reply.value("error", "<none>");
}

TEST(NoSecretService, SessionCommandsAnswerThatTheStoreIsUnavailable) {
  ASSERT_FALSE(secret_service_on_bus()) << "run through scripts/host-integration.sh";
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    struct Case {
      const char* command;
      nlohmann::json args;
      const char* error;
    };
    for (const Case& c : {
             Case{"read_session", nlohmann::json::object(), "Credential store unavailable"},
             Case{"write_session", {{"value", "{}"}}, "Credential store unavailable"},
             Case{"delete_session", nlohmann::json::object(), "Credential store unavailable"},
             // The size check needs no store.
             Case{"write_session", {{"value", std::string(16385, 'x')}}, "Session too large"},
         }) {
      SCOPED_TRACE(c.command);
      EXPECT_EQ(error_of(harness.call(main, c.command, c.args)), c.error);
    }
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
