/*
 * Checks that a registry keyed by type hands back the very object it was given, and that misuse
 * ends the process.
 */
#include "state_registry.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Counter {
  int value = 0;
};
struct Other {
  int value = 7;
};

TEST(StateRegistry, GivesBackTheRegisteredValuePerType) {
  quorvel::StateRegistry registry;
  Counter& counter = registry.manage(std::make_unique<Counter>());
  registry.manage(std::make_unique<Other>());
  counter.value = 3;
  // Comparing addresses shows that get returns the managed object and not a copy.
  EXPECT_EQ(&registry.get<Counter>(), &counter);
  EXPECT_EQ(registry.get<Counter>().value, 3);
  EXPECT_EQ(registry.get<Other>().value, 7);
}

// EXPECT_DEATH runs its statement in a child process and matches the text against its stderr.
TEST(StateRegistryDeathTest, RegisteringTwiceStopsTheProcess) {
  quorvel::StateRegistry registry;
  registry.manage(std::make_unique<Counter>());
  EXPECT_DEATH(registry.manage(std::make_unique<Counter>()), "registered twice");
}

TEST(StateRegistryDeathTest, AskingForUnregisteredStateStopsTheProcess) {
  const quorvel::StateRegistry registry;
  EXPECT_DEATH(registry.get<Counter>(), "never registered");
}

}  // namespace
