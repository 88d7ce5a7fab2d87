// The session commands against the real secret store: a gnome-keyring on the
// test's private session bus (scripts/host-integration.sh starts it). Calls
// go through the page and the bridge; the keyring is also read with
// secret-tool, so a result can only come from the store itself.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app_harness.hpp"

namespace quorvel_test {
namespace {

constexpr std::size_t kLimit = 16384;

std::string error_of(const nlohmann::json& reply) {
  return reply.value("ok", true) ? "<no error>" : reply.value("error", "<none>");
}

nlohmann::json ok_value(const nlohmann::json& reply) {
  EXPECT_EQ(reply.value("ok", false), true) << reply.dump().substr(0, 300);
  return reply.value("value", nlohmann::json("<no value>"));
}

TEST(SessionVault, SavesReadsAndRemovesTheSessionInTheKeyring) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    const std::string service = harness.config().app_id;

    // Nothing saved yet: null, not an error.
    EXPECT_EQ(ok_value(harness.call(main, "read_session")), nullptr);
    EXPECT_EQ(keyring_lookup(service), std::nullopt);

    // Quotes, escapes, control characters and non-ASCII text come back as
    // they were written (the host never parses the text).
    const std::string session =
        R"({"token":"tók\"en\\","user":{"user_id":"u1","email":"a@b.c","name":"Zoë 🚀"}})"
        "\n\t\x01 end";
    EXPECT_EQ(ok_value(harness.call(main, "write_session", {{"value", session}})), nullptr);
    EXPECT_EQ(keyring_lookup(service), session);
    EXPECT_EQ(ok_value(harness.call(main, "read_session")), session);

    // A new write replaces the old one: still one entry.
    EXPECT_EQ(ok_value(harness.call(main, "write_session", {{"value", "second"}})), nullptr);
    EXPECT_EQ(keyring_lookup(service), "second");
    EXPECT_EQ(ok_value(harness.call(main, "read_session")), "second");

    // Deleting twice succeeds both times.
    EXPECT_EQ(ok_value(harness.call(main, "delete_session")), nullptr);
    EXPECT_EQ(keyring_lookup(service), std::nullopt);
    EXPECT_EQ(ok_value(harness.call(main, "delete_session")), nullptr);
    EXPECT_EQ(ok_value(harness.call(main, "read_session")), nullptr);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(SessionVault, SizeLimitCountsBytesAndARefusedWriteKeepsTheOldSession) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    const std::string service = harness.config().app_id;
    // "é" is two bytes in UTF-8: a limit counted in characters lets the
    // last two cases through.
    const std::string two_byte_fill = [] {
      std::string text;
      for (std::size_t i = 0; i < kLimit / 2; ++i) text += "é";
      return text;
    }();
    struct Case {
      const char* name;
      std::string value;
      bool stored;
    };
    const std::vector<Case> cases{
        {"exactly the limit", std::string(kLimit, 's'), true},
        {"one byte over", std::string(kLimit + 1, 'x'), false},
        {"two-byte characters at the limit", two_byte_fill, true},
        {"two-byte characters one byte over", two_byte_fill + "x", false},
    };
    std::string saved;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const auto reply = harness.call(main, "write_session", {{"value", c.value}});
      if (c.stored) {
        EXPECT_EQ(ok_value(reply), nullptr);
        saved = c.value;
      } else {
        EXPECT_EQ(error_of(reply), "Session too large");
      }
      const auto read = ok_value(harness.call(main, "read_session"));
      EXPECT_TRUE(read == saved) << "read back " << read.dump().size() << " bytes of JSON";
      EXPECT_TRUE(keyring_lookup(service) == saved);
    }
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(SessionVault, WriteNeedsATextValue) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    for (const nlohmann::json& args :
         {nlohmann::json::object(), nlohmann::json{{"value", 7}},
          nlohmann::json{{"value", nullptr}}, nlohmann::json{{"value", {{"token", "t"}}}}}) {
      SCOPED_TRACE(args.dump());
      EXPECT_EQ(error_of(harness.call(main, "write_session", args)), "Invalid arguments");
    }
    EXPECT_EQ(ok_value(harness.call(main, "read_session")), nullptr);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(SessionVault, DefaultTableStopsTheFocusWindowAtTheGate) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* focus = harness.open_window("focus");
    ASSERT_NE(focus, nullptr);
    for (const char* command : {"read_session", "write_session", "delete_session"}) {
      SCOPED_TRACE(command);
      EXPECT_EQ(error_of(harness.call(focus, command, {{"value", "x"}})), "Not permitted");
    }
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// The commands refuse every window but "main" themselves, so a table that
// lets a call through still reveals and changes nothing.
TEST(SessionVault, CommandsRefuseOtherWindowsEvenWhenTheTableLetsThemThrough) {
  AppHarness harness;
  for (const char* command : {"read_session", "write_session", "delete_session"}) {
    harness.config().permissions.grant(command, "focus");
  }
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    ASSERT_EQ(ok_value(harness.call(main, "write_session", {{"value", "kept"}})), nullptr);
    WebKitWebView* focus = harness.open_window("focus");
    ASSERT_NE(focus, nullptr);

    struct Case {
      const char* command;
      nlohmann::json args;
      const char* error;
    };
    for (const Case& c : {
             Case{"read_session", nlohmann::json::object(), "Session access denied"},
             Case{"write_session", {{"value", "intruder"}}, "Session access denied"},
             Case{"write_session", {{"value", std::string(kLimit, 'i')}}, "Session access denied"},
             // The size check comes first.
             Case{"write_session", {{"value", std::string(kLimit + 1, 'i')}}, "Session too large"},
             Case{"write_session", {{"value", 7}}, "Session access denied"},
             Case{"delete_session", nlohmann::json::object(), "Session access denied"},
         }) {
      SCOPED_TRACE(std::string(c.command) + " " + c.args.dump().substr(0, 40));
      EXPECT_EQ(error_of(harness.call(focus, c.command, c.args)), c.error);
    }
    EXPECT_EQ(ok_value(harness.call(main, "read_session")), "kept");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
