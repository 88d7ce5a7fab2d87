#include "focus_alert.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "case_name.hpp"
#include "focus_window.hpp"

namespace quorvel_test {
namespace {

using namespace std::chrono_literals;
using quorvel::FocusAlert;

constexpr std::uint64_t kNow = 1'700'000'000'000;
constexpr std::int64_t kNowSigned = static_cast<std::int64_t>(kNow);
constexpr std::int64_t kDay = 86'400'000;

struct DeadlineCase {
  const char* name;
  std::uint64_t now;
  std::int64_t deadline;
  std::optional<std::uint64_t> delay;  // nothing: refused
};

class FocusAlertDeadline : public testing::TestWithParam<DeadlineCase> {};

TEST_P(FocusAlertDeadline, WaitsOnlyForFutureDeadlinesWithinADay) {
  const DeadlineCase& c = GetParam();
  EXPECT_EQ(quorvel::focus_alert_delay(c.now, c.deadline), c.delay);
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, FocusAlertDeadline,
    testing::Values(DeadlineCase{"one_ms_ahead", kNow, kNowSigned + 1, 1},
                    DeadlineCase{"exactly_a_day_ahead", kNow, kNowSigned + kDay, kDay},
                    DeadlineCase{"clock_before_the_epoch_reads_zero", 0, 5, 5}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(Refused, FocusAlertDeadline,
                         testing::Values(DeadlineCase{"now", kNow, kNowSigned, std::nullopt},
                                         DeadlineCase{"past", kNow, kNowSigned - 1, std::nullopt},
                                         DeadlineCase{"a_day_and_one_ms_ahead", kNow,
                                                      kNowSigned + kDay + 1, std::nullopt},
                                         DeadlineCase{"negative", kNow, -5, std::nullopt},
                                         DeadlineCase{"zero_at_the_epoch", 0, 0, std::nullopt},
                                         DeadlineCase{"far_future", kNow,
                                                      std::numeric_limits<std::int64_t>::max(),
                                                      std::nullopt}),
                         CaseName());

// Pumps the default main context, where due alerts are delivered.
void pump_for(std::chrono::milliseconds duration) {
  const auto until = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < until) {
    while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
    }
    g_usleep(2000);
  }
}

TEST(FocusAlertThreads, OnlyTheNewestScheduleGoesOff) {
  FocusAlert alert;
  std::vector<int> fired;
  const auto arm = [&](int id, std::chrono::milliseconds delay) {
    alert.arm(alert.advance(), delay, [&fired, id] { fired.push_back(id); });
  };
  // The first would go off before the second; raising the counter by arming
  // the second must still silence it.
  arm(1, 20ms);
  arm(2, 60ms);
  pump_for(300ms);
  EXPECT_EQ(fired, std::vector<int>{2});

  // A schedule without a deadline only raises the counter, and that alone
  // cancels what is pending.
  arm(3, 20ms);
  alert.advance();
  pump_for(200ms);
  EXPECT_EQ(fired, std::vector<int>{2});
}

TEST(FocusAlertThreads, CloseSilencesAlertsAlreadyDueOnTheMainLoop) {
  FocusAlert alert;
  bool fired = false;
  alert.arm(alert.advance(), 1ms, [&fired] { fired = true; });
  // Let the thread wake and hand the alert to the main loop, then close
  // before the loop runs it: shutting down must win.
  g_usleep(100'000);
  alert.close();
  pump_for(100ms);
  EXPECT_FALSE(fired);
}

// Threads of this process, as the kernel lists them.
std::size_t thread_count() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

// A page that keeps re-scheduling must not pile up anything that waits: a
// replaced alert leaves nothing behind.
TEST(FocusAlertThreads, ReschedulingLeavesNothingWaiting) {
  FocusAlert alert;
  const std::size_t before = thread_count();
  int fired = 0;
  for (int i = 0; i < 500; ++i) alert.arm(alert.advance(), 1h, [&fired] { ++fired; });
  EXPECT_LE(thread_count(), before + 1);
  alert.arm(alert.advance(), 10ms, [&fired] { ++fired; });
  pump_for(150ms);
  EXPECT_EQ(fired, 1);
  alert.close();
}

struct PlacementCase {
  const char* name;
  quorvel::MonitorArea monitor;
  quorvel::WindowPosition expected;
};

class FocusWindowPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(FocusWindowPlacement, SitsAtTheTopRightOfTheMonitorInLogicalPixels) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(quorvel::focus_window_position(c.monitor), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, FocusWindowPlacement,
    testing::Values(
        PlacementCase{"single", {0, 0, 1280, 800, 1}, {1280 - 460 - 16, 12}},
        // A second monitor to the right and lower: its own corner.
        PlacementCase{"right_of_another", {1920, 240, 2560, 1440, 1}, {1920 + 2560 - 476, 252}},
        // Device pixels are divided back to logical ones.
        PlacementCase{"scaled", {0, 0, 2560, 1600, 2}, {1280 - 476, 12}},
        PlacementCase{"scaled_with_offset", {3840, 400, 2560, 1600, 2}, {3200 - 476, 212}}),
    CaseName());

}  // namespace
}  // namespace quorvel_test
