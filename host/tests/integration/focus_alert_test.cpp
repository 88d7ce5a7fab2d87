/*
 * Tests the focus alert end to end: the main page schedules a deadline, the app waits for it, and
 * the desktop notification is read back from a fake service on the session bus. The fixture owns
 * both the app harness and that service, and the tests schedule from inside run()'s body, then
 * count what arrived. Deadlines and arrival times are both wall-clock milliseconds since the
 * epoch, so they can be compared directly. A new call from main drops the pending alert even when
 * its own deadline is refused.
 */
#include "focus_alert.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "app_harness.hpp"

namespace quorvel_test {
namespace {

// 24 * 60 * 60 * 1000 milliseconds, the furthest ahead a deadline is accepted in the cases below.
constexpr std::int64_t kDay = 86'400'000;

// Gives the text alone, without the code that failure_of() puts in front. The reply must be a JSON
// object, because value() throws on other types.
std::string error_of(const nlohmann::json& reply) {
  return reply.value("ok", true) ? "<no error>" : reply.value("error", "<none>");
}

std::int64_t now_ms() { return static_cast<std::int64_t>(quorvel::epoch_millis_now()); }

// A notification service on the bus and an app run against it.
class FocusAlertTest : public testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so a missing service isn't mistaken
  // for a missing alert.
  void SetUp() override { ASSERT_TRUE(m_service.wait_until_ready()) << "no notification service"; }

  // Call it only inside run()'s body, since it needs the main window's page. Any JSON value may be
  // passed, so tests can send null or malformed deadlines.
  nlohmann::json schedule(const nlohmann::json& deadline) {
    return m_harness.call(m_harness.view("main"), "schedule_focus", {{"deadline", deadline}});
  }
  std::size_t sent() const { return m_service.notifications().size(); }
  bool wait_for_notifications(std::size_t count, std::chrono::milliseconds timeout) {
    return pump_until([&] { return sent() >= count; }, timeout);
  }

  // Must stay declared before m_service, whose log path is built from this harness's data folder
  // during construction.
  AppHarness m_harness;
  FakeNotificationService m_service{m_harness.data_dir().parent_path() / "notifications.jsonl"};
};

TEST_F(FocusAlertTest, GoesOffOnceAtTheDeadline) {
  const auto result = m_harness.run([&] {
    const std::int64_t deadline = now_ms() + 300;
    const auto reply = schedule(deadline);
    EXPECT_EQ(reply["ok"], true) << reply.dump();
    EXPECT_EQ(reply["value"], nullptr);
    ASSERT_TRUE(wait_for_notifications(1, 5s)) << "the alert never arrived";
    // Keeps the loop going well past the deadline, so that a repeated alert would be counted.
    pump_for(700ms);
    const auto sent = m_service.notifications();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["summary"], "Sessão de foco");
    EXPECT_EQ(sent[0]["body"], "Seu tempo de foco terminou.");
    EXPECT_EQ(sent[0]["app_name"], "Quorvel");
    // Positive when the notification came after the deadline; 0 up to 1500 ms is accepted.
    const double late = sent[0]["received_at_ms"].get<double>() - static_cast<double>(deadline);
    std::cout << "[ focus alert ] notification arrived " << late << " ms after the deadline\n";
    RecordProperty("alert_delay_ms", std::to_string(late));
    EXPECT_GE(late, 0.0) << "the alert went off early";
    EXPECT_LT(late, 1500.0) << "the alert came far too late";
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// A second call while the first alert (300 ms ahead) is pending.
struct ReplaceCase {
  // Also becomes the test's name suffix, so it may hold only letters, digits and underscores.
  const char* name;
  nlohmann::json second;  // deadline relative to now in ms, or a raw value in `raw`
  bool relative;
  const char* error;  // nullptr: accepted
  // Whether an alert is expected while the test waits; a deadline a day ahead is accepted and
  // still has false here.
  bool second_fires;
};

class FocusAlertReplaced : public FocusAlertTest,
                           public testing::WithParamInterface<ReplaceCase> {};

TEST_P(FocusAlertReplaced, OnlyTheNewestScheduleCounts) {
  const ReplaceCase& c = GetParam();
  const auto result = m_harness.run([&] {
    ASSERT_EQ(schedule(now_ms() + 300)["ok"], true);
    // Read after the first call was answered, so a relative deadline counts from here: 700 becomes
    // issued + 700, which lies beyond the first alert's deadline.
    const std::int64_t issued = now_ms();
    const nlohmann::json second =
        c.relative ? nlohmann::json(issued + c.second.get<std::int64_t>()) : c.second;
    const auto reply = schedule(second);
    if (c.error == nullptr) {
      EXPECT_EQ(reply["ok"], true) << reply.dump();
    } else {
      EXPECT_EQ(error_of(reply), c.error);
    }
    if (c.second_fires) {
      ASSERT_TRUE(wait_for_notifications(1, 5s)) << "the newer alert never arrived";
      // An arrival before the second deadline could only be the first alert, which should have
      // been replaced.
      EXPECT_GE(m_service.notifications()[0]["received_at_ms"].get<double>(), second.get<double>())
          << "the first alert went off";
      pump_for(500ms);
    } else {
      // Outlasts the first alert's 300 ms, so a count of zero shows that it was cancelled, also
      // where the second call was refused.
      pump_for(1200ms);
    }
    EXPECT_EQ(sent(), c.second_fires ? 1U : 0U);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// Null is accepted and just clears the pending alert. The refused values expect the same error
// text, and none of them leaves the first alert running.
INSTANTIATE_TEST_SUITE_P(
    Cases, FocusAlertReplaced,
    testing::Values(ReplaceCase{"later_deadline", 700, true, nullptr, true},
                    ReplaceCase{"null", nullptr, false, nullptr, false},
                    ReplaceCase{"past", -1000, true, "Invalid deadline", false},
                    // Exactly a day ahead of the test's clock is a little less for the
                    // host, which reads its clock later; the exact edges are unit tests.
                    ReplaceCase{"a_day_ahead", kDay, true, nullptr, false},
                    ReplaceCase{"over_a_day_ahead", kDay + 1000, true, "Invalid deadline", false},
                    ReplaceCase{"not_a_number", "soon", false, "Invalid deadline", false},
                    ReplaceCase{"fraction", 1.5, false, "Invalid deadline", false}),
    [](const testing::TestParamInfo<ReplaceCase>& replace) { return replace.param.name; });

TEST_F(FocusAlertTest, ACallFromTheFocusWindowIsDeniedAndCancelsNothing) {
  // With these grants the call gets past the permission table, so the "Denied" expected below is
  // the handler's own check of the calling window.
  m_harness.config().permissions.grant("schedule_focus", "focus");
  m_harness.config().permissions.grant("set_focus_widget", "focus");
  const auto result = m_harness.run([&] {
    ASSERT_EQ(m_harness.call(m_harness.view("main"), "set_focus_widget", {{"active", true}})["ok"],
              true);
    WebKitWebView* focus = m_harness.wait_for_window("focus");
    ASSERT_NE(focus, nullptr);
    // Scheduled only once the focus window is ready, so that opening it doesn't use up the 400 ms
    // before the denied call is made.
    ASSERT_EQ(schedule(now_ms() + 400)["ok"], true);
    EXPECT_EQ(error_of(m_harness.call(focus, "schedule_focus", {{"deadline", nullptr}})), "Denied");
    EXPECT_TRUE(wait_for_notifications(1, 5s)) << "the denied call cancelled the alert";
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST_F(FocusAlertTest, QuittingWithAnAlertPendingStaysSilent) {
  // The body ends right after scheduling, which quits the app while the alert is still pending.
  const auto result = m_harness.run([&] { ASSERT_EQ(schedule(now_ms() + 300)["ok"], true); });
  ASSERT_TRUE(result.ok()) << result.error().message;
  // The app has shut down; its alert thread wakes into a closed alert.
  pump_for(800ms);
  // The fake service belongs to the fixture and is still running, so a late notification would be
  // counted here.
  EXPECT_EQ(sent(), 0U);
}

}  // namespace
}  // namespace quorvel_test
