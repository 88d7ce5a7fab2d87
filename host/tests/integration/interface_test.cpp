// The embedded interface itself, served from the real asset table.
#include <gtest/gtest.h>

#include <string>

#include "app_harness.hpp"
#include "quorvel_interface_assets.hpp"

namespace quorvel_test {
namespace {

TEST(EmbeddedInterface, StartsUnderTheContentPolicy) {
  // Ready once the interface's module script (allowed only by its stamped
  // nonce) has rendered into #root.
  AppHarness harness(quorvel::embedded_interface_assets(),
                     "return document.getElementById('root')?.childElementCount > 0;");
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    EXPECT_STREQ(webkit_web_view_get_uri(main), "quorvel://localhost/index.html");
    const std::string title =
        gtk_window_get_title(harness.app().windows()->find("main")->gtk_window());
    EXPECT_NE(title.find("Quorvel"), std::string::npos) << title;

    const auto start = harness.js(main, R"(
      const response = await fetch("/");
      const policy = response.headers.get("content-security-policy");
      return { type: response.headers.get("content-type"),
               nonces: policy.match(/'nonce-[0-9]+'/g)?.length ?? 0,
               build: await (await fetch("/build.json")).json() };)");
    ASSERT_TRUE(start.ok()) << start.error().message;
    EXPECT_EQ((*start)["type"], "text/html; charset=utf-8");
    EXPECT_EQ((*start)["nonces"], 1);
    EXPECT_EQ((*start)["build"]["version"], harness.config().version);
    EXPECT_EQ((*start)["build"]["platform"], "desktop");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(EmbeddedInterface, EveryTableEntryIsServedAsItself) {
  AppHarness harness(quorvel::embedded_interface_assets(),
                     "return document.readyState === 'complete';");
  const auto table = quorvel::embedded_interface_assets();
  nlohmann::json paths = nlohmann::json::array();
  for (const auto& entry : table.entries()) paths.push_back(std::string(entry.path));
  const auto result = harness.run([&] {
    const auto served = harness.js(harness.view("main"), "const paths = " + paths.dump() + R"(;
      const out = {};
      for (const path of paths) {
        const response = await fetch(path);
        const bytes = (await response.arrayBuffer()).byteLength;
        out[path] = { status: response.status, type: response.headers.get("content-type"), bytes };
      }
      return out;)");
    ASSERT_TRUE(served.ok()) << served.error().message;
    for (const auto& entry : table.entries()) {
      const std::string path(entry.path);
      SCOPED_TRACE(path);
      const auto& answer = (*served)[path];
      EXPECT_EQ(answer["status"], 200);
      const bool html = path.ends_with(".html");
      EXPECT_EQ(answer["type"].get<std::string>().starts_with("text/html"), html) << answer["type"];
      // HTML grows by the stamped nonces; everything else is byte for byte.
      if (!html) {
        EXPECT_EQ(answer["bytes"], entry.size);
      }
    }
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// The saved session in the real keyring: restored at start without typing,
// and removed from the keyring by signing out.
TEST(EmbeddedInterface, RestoresTheSavedSessionAndSigningOutRemovesIt) {
  AppHarness harness(quorvel::embedded_interface_assets(),
                     "return document.querySelector('nav[aria-label=\"Navegação principal\"]') "
                     "!== null;");
  const std::string service = harness.config().app_id;
  const std::string session =
      R"({"token":"integration-token","user":{"user_id":"u-1","email":"ana@example.org","name":"Ana"}})";
  ASSERT_TRUE(keyring_store(service, session));
  const auto result = harness.run([&] {
    GtkWindow* window = harness.app().windows()->find("main")->gtk_window();
    EXPECT_TRUE(pump_until([&] {
      return std::string(gtk_window_get_title(window)) == "Hoje: Quorvel";
    })) << gtk_window_get_title(window);
    EXPECT_EQ(keyring_lookup(service), session);

    const auto signed_out = harness.js(harness.view("main"), R"(
      document.querySelector("nav[aria-label='Navegação principal'] button[title=Sair]").click();
      for (let i = 0; i < 200 && !document.querySelector("input[type=email]"); i++) {
        await new Promise((resolve) => setTimeout(resolve, 25));
      }
      return document.querySelector("input[type=email]") !== null;)");
    ASSERT_TRUE(signed_out.ok()) << signed_out.error().message;
    EXPECT_EQ(*signed_out, true) << "the sign-in page did not come back";
    EXPECT_TRUE(pump_until([&] { return !keyring_lookup(service).has_value(); }, 5s))
        << "the session is still in the keyring";
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
