// The embedded interface when the host has no secret store (ctest label
// "no-secret-service"): the restore fails, and the user is told so and
// can still sign in.
#include <gtest/gtest.h>

#include <string>

#include "app_harness.hpp"
#include "quorvel_test_interface_assets.hpp"

namespace quorvel_test {
namespace {

TEST(InterfaceWithoutSecretStore, ShowsTheRestoreMessageAndTheSignInPage) {
  ASSERT_FALSE(secret_service_on_bus()) << "run through scripts/host-integration.sh";
  // The interface built for the tests' service origin, where nothing answers.
  const RefusingPort service_port(QUORVEL_TEST_SERVICE_ORIGIN);
  ASSERT_TRUE(service_port.held()) << service_port.problem();
  AppHarness harness(quorvel_test::interface_assets(),
                     "return document.querySelector('[role=alert]') !== null;");
  harness.config().service_origin = QUORVEL_TEST_SERVICE_ORIGIN;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    const auto page = harness.js(main, R"(
      const alert = document.querySelector("[role=alert]");
      return { alert: alert.querySelector("p")?.textContent,
               clear: alert.querySelector("button")?.textContent,
               heading: document.querySelector("h1")?.textContent,
               email: document.querySelector("input[type=email]") !== null,
               password: document.querySelector("input[type=password]") !== null };)");
    ASSERT_TRUE(page.ok()) << page.error().message;
    EXPECT_EQ((*page)["alert"], "Não foi possível restaurar sua sessão. Entre novamente.");
    EXPECT_EQ((*page)["clear"], "Limpar sessão");
    EXPECT_EQ((*page)["heading"], "Aprenda um pouco. Avance todos os dias.");
    EXPECT_EQ((*page)["email"], true);
    EXPECT_EQ((*page)["password"], true);

    // "Limpar sessão" signs out; the saved session cannot be removed either,
    // and the message says so.
    const auto cleared = harness.js(main, R"(
      document.querySelector("[role=alert] button").click();
      const expected = "Você saiu do app, mas não foi possível apagar a sessão salva no aparelho. " +
                       "Tente sair novamente.";
      for (let i = 0; i < 200; i++) {
        const text = document.querySelector("[role=alert] p")?.textContent;
        if (text === expected) return text;
        await new Promise((resolve) => setTimeout(resolve, 25));
      }
      return document.querySelector("[role=alert] p")?.textContent ?? null;)");
    ASSERT_TRUE(cleared.ok()) << cleared.error().message;
    EXPECT_EQ(*cleared,
              "Você saiu do app, mas não foi possível apagar a sessão salva no aparelho. Tente "
              "sair novamente.");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
