// Who may reach the host: only the top document of the app's own origin, and
// only for commands the permission table grants to its window.
#include <gtest/gtest.h>

#include <string>

#include "app_harness.hpp"

namespace quorvel_test {
namespace {

nlohmann::json ok_reply(const nlohmann::json& value) {
  return {{"quorvel", "reply"}, {"ok", true}, {"value", value}};
}

// The reply without its id, which the harness picks.
nlohmann::json without_id(nlohmann::json reply) {
  if (reply.is_object()) reply.erase("id");
  return reply;
}

TEST(BridgeGates, CallFromTheTopPageIsAnsweredOnce) {
  AppHarness harness;
  const auto result = harness.run([&] {
    const auto reply = harness.call(harness.view("main"), "probe");
    EXPECT_EQ(without_id(reply), ok_reply("probed"));
    EXPECT_EQ(harness.probe_calls(), 1);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

class ChildFrames : public testing::TestWithParam<const char*> {};

TEST_P(ChildFrames, CannotReachTheHost) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    const auto report = harness.js(
        main, "return await window.harness.probeFrame(" + nlohmann::json(GetParam()).dump() + ");");
    ASSERT_TRUE(report.ok()) << report.error().message;
    ASSERT_FALSE(report->contains("timeout")) << "the frame never reported";
    EXPECT_EQ((*report)["handlerVisible"], false) << "the native handler leaked into a frame";
    pump_for(1s);  // time for a relayed call to arrive, if the relay let it through
    EXPECT_EQ(harness.probe_calls(), 0);

    // The same command from the top document still works.
    EXPECT_EQ(without_id(harness.call(main, "probe")), ok_reply("probed"));
    EXPECT_EQ(harness.probe_calls(), 1);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

INSTANTIATE_TEST_SUITE_P(Frames, ChildFrames,
                         testing::Values("sandboxed-srcdoc", "same-origin-page"),
                         [](const testing::TestParamInfo<const char*>& frame) {
                           std::string name = frame.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

TEST(BridgeGates, PageOfAnotherOriginGetsNoCommandRun) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    // The host's own gate, reached directly from the bridge world, as a
    // compromised relay would: first on our page, then on a foreign one.
    const std::string direct_call = R"(
      return await window.webkit.messageHandlers.quorvel
          .postMessage(JSON.stringify({ command: "probe", args: {} }))
          .then((value) => ({ value }), (error) => ({ error: error.message }));)";
    EXPECT_EQ(*harness.js(main, direct_call, "quorvel-bridge"),
              nlohmann::json({{"value", "\"probed\""}}));
    ASSERT_EQ(harness.probe_calls(), 1);

    // A top-level http(s) page never loads (the navigation policy refuses
    // it); about:blank does, and its origin is not the app's.
    webkit_web_view_load_html(main, "<!doctype html><title>elsewhere</title><p>foreign</p>",
                              "about:blank");
    ASSERT_TRUE(pump_until([&] {
      const auto title = harness.js(main, "return document.title;");
      return title.ok() && *title == "elsewhere";
    })) << "the foreign page did not load";
    EXPECT_STREQ(webkit_web_view_get_uri(main), "about:blank");
    EXPECT_EQ(*harness.js(main, "return location.origin;"), "null");

    const auto relayed = harness.js(main, R"(
      return await new Promise((resolve) => {
        setTimeout(() => resolve("no reply"), 1500);
        window.addEventListener("message", (event) => {
          if (event.data?.quorvel === "reply") resolve(event.data);
        });
        window.postMessage({ quorvel: "call", id: 1, command: "probe", args: {} }, "*");
      });)");
    EXPECT_EQ(*relayed, "no reply");
    // The host's failure as the relay receives it: its code and its text.
    EXPECT_EQ(*harness.js(main, direct_call, "quorvel-bridge"),
              nlohmann::json({{"error", R"({"code":"denied","message":"Denied"})"}}));
    EXPECT_EQ(harness.probe_calls(), 1);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// The lesson widget's page: a sandboxed frame of it runs the widget it is
// handed, under its own policy, and the widget sees no nonce of the page's.
TEST(BridgeGates, WidgetFrameRunsItsWidgetWithoutThePageNonce) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    const auto seen = harness.js(main, R"(
      const pageNonce = [...document.scripts].map((script) => script.nonce).find(Boolean) ?? "";
      const frame = document.createElement("iframe");
      frame.sandbox = "allow-scripts";
      frame.src = "/lesson-widget";
      const answer = new Promise((resolve) => {
        setTimeout(() => resolve("no answer"), 5000);
        addEventListener("message", (event) => {
          if (event.source === frame.contentWindow && event.data?.widget) resolve(event.data);
        });
      });
      frame.addEventListener("load", () => frame.contentWindow.postMessage(
        "<p>x</p><script>parent.postMessage({ widget: true, nonce: document.currentScript.nonce, " +
        "origin: self.origin }, '*')</scr" + "ipt>", "*"), { once: true });
      document.body.append(frame);
      const widget = await answer;
      return { widget, pageHasNonce: pageNonce !== "", same: widget.nonce === pageNonce };)");
    ASSERT_TRUE(seen.ok()) << seen.error().message;
    EXPECT_EQ((*seen)["widget"],
              nlohmann::json({{"widget", true}, {"nonce", ""}, {"origin", "null"}}));
    EXPECT_EQ((*seen)["pageHasNonce"], true);
    EXPECT_EQ((*seen)["same"], false);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(BridgeGates, RefusedCallsGetTheirError) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    struct Case {
      const char* command_json;  // spliced as the command value
      const char* args_json;
      const char* failure;  // code: text
    };
    for (const Case& c : {
             Case{R"("format_disk")", "{}", "unknown_command: Unknown command"},
             Case{"42", "{}", "malformed_request: Malformed request"},
             Case{R"("app_info")", "[]", "malformed_request: Malformed request"},
             Case{R"("app_info")", "null", "malformed_request: Malformed request"},
             // No JSON for a BigInt: the relay refuses it before the host sees it.
             Case{R"("app_info")", "{ n: 1n }", "malformed_request: Malformed request"},
             Case{R"("focus_widget_action")", R"({"action":"seal"})", "denied: Not permitted"},
             Case{R"("start_window_drag")", "{}", "denied: Not permitted"},
             Case{R"("set_focus_widget")", "{}", "invalid_arguments: Invalid arguments"},
             Case{R"("schedule_focus")", R"({"deadline":"soon"})",
                  "invalid_arguments: Invalid deadline"},
             // Refused before parsing: walking it would run the stack out.
             Case{R"("write_session")",
                  R"(JSON.parse('{"value":' + "[".repeat(38000) + "]".repeat(38000) + "}"))",
                  "malformed_request: Invalid request"},
         }) {
      SCOPED_TRACE(std::string(c.command_json) + " " + c.args_json);
      const auto reply = harness.js(main, std::string("return await window.harness.call(") +
                                              c.command_json + ", " + c.args_json + ");");
      ASSERT_TRUE(reply.ok()) << reply.error().message;
      EXPECT_EQ(failure_of(*reply), c.failure);
    }
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(BridgeGates, FocusWindowGetsOnlyWhatItsLabelIsGranted) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* focus = harness.open_window("focus");
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(failure_of(harness.call(focus, "restart_app")), "denied: Not permitted");
    EXPECT_EQ(failure_of(harness.call(focus, "probe")), "denied: Not permitted");
    EXPECT_EQ(failure_of(harness.call(focus, "show_notification", {{"title", "x"}})),
              "denied: Not permitted");
    EXPECT_EQ(failure_of(harness.call(focus, "focus_widget_action", {{"action", "dance"}})),
              "invalid_arguments: Unknown action");
    EXPECT_EQ(harness.call(focus, "app_info")["ok"], true);
    EXPECT_EQ(harness.probe_calls(), 0);
    EXPECT_FALSE(harness.app().restart_requested());
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(BridgeGates, HandlerChecksTheLabelItselfWhenTheTableLetsACallThrough) {
  AppHarness harness;
  harness.config().permissions.grant("restart_app", "focus");
  const auto result = harness.run([&] {
    WebKitWebView* focus = harness.open_window("focus");
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(failure_of(harness.call(focus, "restart_app")), "denied: Denied");
    pump_for(300ms);
    EXPECT_FALSE(harness.app().restart_requested());
    EXPECT_NE(harness.view("main"), nullptr) << "the app must keep running";
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_FALSE(harness.app().restart_requested());
}

}  // namespace
}  // namespace quorvel_test
