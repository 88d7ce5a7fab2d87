// The embedded interface itself: the product's asset table as it is served,
// and the interface built for the tests' service origin where the tests
// drive its pages. Nothing answers on that origin while they run (the port
// is held), whatever serves on the product's origin meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <set>
#include <string>

#include "app_harness.hpp"
#include "quorvel_interface_assets.hpp"
#include "quorvel_test_interface_assets.hpp"

namespace quorvel_test {
namespace {

TEST(EmbeddedInterface, StartsUnderTheContentPolicy) {
  // Ready once the interface's module script (allowed only by its stamped
  // nonce) has rendered into #root.
  AppHarness harness(quorvel::embedded_interface_assets(),
                     "return document.querySelector('#root > :not(.qv-boot-splash)') !== null;");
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
  // A service that answered could refuse the saved token and sign out.
  const RefusingPort service_port(QUORVEL_TEST_SERVICE_ORIGIN);
  ASSERT_TRUE(service_port.held()) << service_port.problem();
  AppHarness harness(quorvel_test::interface_assets(),
                     "return document.querySelector('nav[aria-label=\"Navegação principal\"]') "
                     "!== null;");
  harness.config().service_origin = QUORVEL_TEST_SERVICE_ORIGIN;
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

// Distinct colours in a rectangle of the screen: a drawn pill has its ring,
// text and buttons; an empty or fully transparent window has next to none.
std::size_t colours_on_screen(int x, int y, int width, int height) {
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, width, height);
  if (shot == nullptr) return 0;
  std::set<std::uint32_t> colours;
  const int channels = gdk_pixbuf_get_n_channels(shot);
  const int stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* pixels = gdk_pixbuf_read_pixels(shot);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const guchar* p = pixels + (row * stride) + (column * channels);
      colours.insert((std::uint32_t{p[0]} << 16U) | (std::uint32_t{p[1]} << 8U) | p[2]);
    }
  }
  g_object_unref(shot);
  return colours.size();
}

// The focus window of the real interface over the main window: the page reads
// the running session the main window stored and draws its pill. The screen
// is kept in the build folder for a person to look at.
TEST(EmbeddedInterface, FocusWindowShowsTheRunningSessionOverTheMainWindow) {
  // Ready once the start-up restore has settled (signed out: the sign-in
  // form), since settling clears what a previous account left behind.
  const RefusingPort service_port(QUORVEL_TEST_SERVICE_ORIGIN);
  ASSERT_TRUE(service_port.held()) << service_port.problem();
  AppHarness harness(quorvel_test::interface_assets(),
                     "return document.querySelector('input[type=email]') !== null;");
  harness.config().service_origin = QUORVEL_TEST_SERVICE_ORIGIN;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    // What the page does when a session starts: store it, then ask for the
    // focus window through the bridge.
    const auto opened = harness.js(main, R"(
      localStorage.setItem("cacada_ativa_v1", JSON.stringify({
        cardId: "c-1", cardName: "Revisar o relatório", startedAt: Date.now() - 61000,
        plannedMinutes: 20 }));
      return await new Promise((resolve) => {
        addEventListener("message", (event) => {
          if (event.data?.quorvel === "reply" && event.data.id === 990001) resolve(event.data);
        });
        postMessage({ quorvel: "call", id: 990001, command: "set_focus_widget",
                      args: { active: true } }, location.origin);
      });)");
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    EXPECT_EQ((*opened)["ok"], true) << opened->dump();

    ASSERT_TRUE(pump_until([&] { return harness.view("focus") != nullptr; }));
    WebKitWebView* focus = harness.view("focus");
    std::string label;
    ASSERT_TRUE(pump_until([&] {
      const auto read = harness.js(
          focus,
          "return document.querySelector('[role=status]')?.getAttribute('aria-label') ?? '';");
      label = read.ok() ? read->get<std::string>() : "";
      return label.starts_with("Sessão de foco: ");
    })) << "focus window shows: "
        << label;
    EXPECT_TRUE(label.starts_with("Sessão de foco: Revisar o relatório, 18:5")) << label;
    // The pill reaches the screen once the new window's page has painted.
    int x = 0;
    int y = 0;
    GtkWindow* window = harness.app().windows()->find("focus")->gtk_window();
    gtk_window_get_position(window, &x, &y);
    EXPECT_TRUE(pump_until([&] { return colours_on_screen(x + 8, y + 8, 444, 48) > 40; }))
        << "colours drawn: " << colours_on_screen(x + 8, y + 8, 444, 48);

    const std::filesystem::path shots = QUORVEL_TEST_SCREENSHOT_DIR;
    std::filesystem::create_directories(shots);
    const std::string command = "import -window root " + (shots / "focus-window.png").string();
    EXPECT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, nullptr, nullptr));
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
