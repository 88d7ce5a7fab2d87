// The application storage is one quota for every feature; the budget table in
// docs/architecture.md is drawn up inside the figure this measures.
#include <gtest/gtest.h>

#include "app_harness.hpp"

namespace quorvel_test {
namespace {

// What the budget table adds up to, with room left for the small keys
// outside it: string length (UTF-16 units) of keys and values, as the
// engine counts its quota.
constexpr double kBudgetedUnits = 4.0 * 1024 * 1024;

TEST(AppStorage, OneLocalStorageQuotaHoldsTheBudgetedTotal) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    // Fills localStorage with 64 Ki-unit values, then halves the step until
    // a single unit no longer fits: the units held when it throws.
    const auto measured = harness.js(main, R"(
      localStorage.clear();
      let held = 0, step = 65536, index = 0, error = "";
      while (step >= 1) {
        const key = "q" + index;
        const value = "x".repeat(step);
        try {
          localStorage.setItem(key, value);
          held += key.length + step;
          index += 1;
        } catch (e) {
          error = e.name;
          step = Math.floor(step / 2);
        }
      }
      localStorage.clear();
      return { held, error };)");
    ASSERT_TRUE(measured.ok()) << measured.error().message;
    const double held = (*measured)["held"].get<double>();
    RecordProperty("local_storage_units", std::to_string(static_cast<long long>(held)));
    std::printf("localStorage held %.0f characters of keys and values\n", held);
    const std::string error = (*measured)["error"].get<std::string>();
    EXPECT_EQ(error, "QuotaExceededError");
    EXPECT_GE(held, kBudgetedUnits);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
