// A small app for the "install and restart" test: the real application on
// the fixture interface, reporting version QUORVEL_PROBE_VERSION. On its
// first start it checks for an update, installs it over its own file and
// restarts the way Quorvel does. Every start appends the version the app
// itself reports and its process id to $QUORVEL_PROBE_REPORT. The update
// server, key and CA come from QUORVEL_PROBE_ENDPOINT, QUORVEL_PROBE_KEY
// and QUORVEL_PROBE_CA (this is a test program, never the product).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app_harness.hpp"
#include "process_restart.hpp"

namespace {

std::string from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool nothing_reported_yet(const std::string& report) {
  std::ifstream in(report);
  return in.peek() == std::ifstream::traits_type::eof();
}

std::string reported_version(const nlohmann::json& reply) {
  if (!reply.is_object() || !reply.contains("value") || !reply["value"].is_object()) return "?";
  return reply["value"].value("version", "?");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string launched = quorvel::launched_program_path();
  const std::vector<std::string> args(argv, argv + argc);
  const std::string report = from_environment("QUORVEL_PROBE_REPORT");
  const bool update = nothing_reported_yet(report);
  bool restart = false;
  {
    quorvel_test::AppHarness harness;
    quorvel::AppConfig& config = harness.config();
    config.version = QUORVEL_PROBE_VERSION;
    config.updater.endpoint = from_environment("QUORVEL_PROBE_ENDPOINT");
    config.updater.public_key = from_environment("QUORVEL_PROBE_KEY");
    config.updater.tls_ca_file = from_environment("QUORVEL_PROBE_CA");
    config.updater.current_version = QUORVEL_PROBE_VERSION;
    config.updater.program_path = launched;
    const auto result = harness.run([&] {
      WebKitWebView* main = harness.view("main");
      const std::string version = reported_version(harness.call(main, "app_info"));
      std::ofstream(report, std::ios::app) << version << " " << getpid() << "\n";
      if (!update) return;
      const nlohmann::json found =
          harness.call(main, "check_update", nlohmann::json::object(), 20000);
      if (!found.is_object() || !found.contains("value") || !found["value"].is_object()) {
        std::fprintf(stderr, "restart probe: no update found: %s\n", found.dump().c_str());
        return;
      }
      const nlohmann::json installed =
          harness.call(main, "install_update", {{"handle", found["value"]["handle"]}}, 20000);
      if (installed.value("ok", false) != true) {
        std::fprintf(stderr, "restart probe: not installed: %s\n", installed.dump().c_str());
        return;
      }
      static_cast<void>(harness.call(main, "restart_app"));
    });
    restart = result.ok() && harness.app().restart_requested();
  }
  if (!restart) return 0;
  // As Quorvel's own main does once the application has shut down.
  std::fprintf(stderr, "restart probe: %s\n",
               quorvel::relaunch_program(launched, args).message.c_str());
  return 1;
}
