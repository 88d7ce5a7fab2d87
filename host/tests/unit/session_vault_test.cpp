// The vault's worker plumbing and error mapping, without a secret store.
#include "session_vault.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "blocking_job.hpp"
#include "case_name.hpp"

namespace {

using namespace std::chrono_literals;
using quorvel::VaultStatus;

// Drives the default main context until the condition holds or the timeout passes. Callbacks that
// are delivered through that context can run only while this loop turns it.
bool pump_until(const std::function<bool()>& done, std::chrono::seconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    // A non-blocking iteration returns even when nothing is pending, so the deadline is still
    // checked; the short sleep keeps the loop from spinning.
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(1ms);
  }
  // The condition is asked once more, so an answer that arrived in the last iteration counts
  // despite the deadline.
  return done();
}

TEST(RunBlocking, WorksOffTheMainThreadAndAnswersOnIt) {
  const auto main_thread = std::this_thread::get_id();
  // Both closures write to these locals by reference, so they must outlive the job. The worker id
  // is read only after the answer has arrived.
  std::optional<std::thread::id> worker;
  std::optional<std::thread::id> answered_on;
  bool completed = false;
  quorvel::run_blocking([&] { worker = std::this_thread::get_id(); },
                        [&](bool ok) {
                          completed = ok;
                          answered_on = std::this_thread::get_id();
                        });
  // Never answered inside the call itself.
  EXPECT_FALSE(answered_on.has_value());
  // Stops the test on a timeout, since the checks below need both thread ids.
  ASSERT_TRUE(pump_until([&] { return answered_on.has_value(); }));
  EXPECT_TRUE(completed);
  EXPECT_NE(worker, main_thread);
  EXPECT_EQ(answered_on, main_thread);
}

// An exception on the worker must not escape its thread, which would terminate the process; it
// reaches the callback as false.
TEST(RunBlocking, AThrowingJobIsReportedLost) {
  std::optional<bool> completed;
  quorvel::run_blocking([] { throw std::runtime_error("worker broke"); },
                        [&](bool ok) { completed = ok; });
  ASSERT_TRUE(pump_until([&] { return completed.has_value(); }));
  EXPECT_FALSE(*completed);
}

// The numeric code has meaning only together with its domain, so each case carries both.
struct ErrorCase {
  const char* name;
  GQuark domain;
  int code;
  VaultStatus expected;
};

class ClassifyVaultError : public testing::TestWithParam<ErrorCase> {};

TEST_P(ClassifyVaultError, SeparatesAMissingStoreFromTheStoresOwnErrors) {
  const ErrorCase& c = GetParam();
  // The test owns this error and frees it after classification, which only gets a reference.
  GError* error = g_error_new_literal(c.domain, c.code, "test");
  EXPECT_EQ(quorvel::classify_vault_error(*error), c.expected);
  g_error_free(error);
}

INSTANTIATE_TEST_SUITE_P(
    StoreUnreachable, ClassifyVaultError,
    testing::Values(
        ErrorCase{"service_unknown", G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN,
                  VaultStatus::kUnavailable},
        ErrorCase{"name_has_no_owner", G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER,
                  VaultStatus::kUnavailable},
        ErrorCase{"activation_failed", G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_CHILD_EXITED,
                  VaultStatus::kUnavailable},
        ErrorCase{"no_reply", G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY, VaultStatus::kUnavailable},
        ErrorCase{"bus_closed", G_IO_ERROR, G_IO_ERROR_CLOSED, VaultStatus::kUnavailable}),
    quorvel_test::CaseName());

// D-Bus and GIO errors appear in this group and in the one above, so the domain alone cannot
// decide. For example, G_IO_ERROR_CLOSED means unavailable, but G_IO_ERROR_CANCELLED means failed.
INSTANTIATE_TEST_SUITE_P(
    StoreRefused, ClassifyVaultError,
    testing::Values(
        ErrorCase{"locked_collection", SECRET_ERROR, SECRET_ERROR_IS_LOCKED, VaultStatus::kFailed},
        ErrorCase{"no_such_object", SECRET_ERROR, SECRET_ERROR_NO_SUCH_OBJECT,
                  VaultStatus::kFailed},
        // A keyring without a login collection.
        ErrorCase{"no_default_collection", G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                  VaultStatus::kFailed},
        ErrorCase{"access_denied", G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED, VaultStatus::kFailed},
        ErrorCase{"remote_error", G_IO_ERROR, G_IO_ERROR_DBUS_ERROR, VaultStatus::kFailed},
        ErrorCase{"prompt_dismissed", G_IO_ERROR, G_IO_ERROR_CANCELLED, VaultStatus::kFailed}),
    quorvel_test::CaseName());

// No session bus at all: every operation reports the store unavailable,
// through the worker, without hanging.
TEST(SessionVaultWithoutBus, EveryOperationIsUnavailable) {
  // The old address is copied into a string because the pointer from g_getenv may become invalid
  // once the variable is set again.
  const std::optional<std::string> saved_address =
      g_getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr
          ? std::optional<std::string>(g_getenv("DBUS_SESSION_BUS_ADDRESS"))
          : std::nullopt;
  g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvel-test-bus", TRUE);

  const quorvel::SessionVault vault("app.quorvel.UnitTest");
  std::optional<quorvel::VaultRead> read;
  std::optional<VaultStatus> written;
  std::optional<VaultStatus> removed;
  // All three operations are started before the loop is pumped, so their answers may arrive in any
  // order; each has its own slot.
  vault.read([&](quorvel::VaultRead result) { read = std::move(result); });
  vault.write(quorvel::SecretString("{}"), [&](VaultStatus status) { written = status; });
  vault.remove([&](VaultStatus status) { removed = status; });
  // A non-fatal check, so that a timeout still reaches the code that restores the environment for
  // later tests.
  EXPECT_TRUE(pump_until([&] { return read && written && removed; }));

  if (saved_address) {
    g_setenv("DBUS_SESSION_BUS_ADDRESS", saved_address->c_str(), TRUE);
  } else {
    g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  // Now that the environment is restored, the test may stop here before reading an optional that
  // was never filled.
  ASSERT_TRUE(read && written && removed);
  EXPECT_EQ(read->status, VaultStatus::kUnavailable);
  EXPECT_FALSE(read->secret.has_value());
  EXPECT_EQ(*written, VaultStatus::kUnavailable);
  EXPECT_EQ(*removed, VaultStatus::kUnavailable);
}

}  // namespace
