#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "application.hpp"
#include "process_restart.hpp"
#include "quorvel_interface_assets.hpp"

namespace {

int fail(const char* what, const std::string& message) {
  static_cast<void>(std::fprintf(stderr, "Could not %s Quorvel: %s\n", what, message.c_str()));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv, argv + argc);
    {
      quorvel::Application app(quorvel::default_app_config(quorvel::embedded_interface_assets()));
      const quorvel::Result<int> status = app.run(args);
      if (!status) return fail("start", status.error().message);
      if (!app.restart_requested()) return *status;
    }
    // The application has shut down and released its windows and bus name.
    return fail("restart", quorvel::relaunch_self(args).message);
  } catch (const std::exception& error) {
    return fail("start", error.what());
  }
}
