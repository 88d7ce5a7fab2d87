#include <cstdio>
#include <string>
#include <vector>

#include "application.hpp"
#include "process_restart.hpp"
#include "quorvel_interface_assets.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  {
    quorvel::Application app(quorvel::default_app_config(quorvel::embedded_interface_assets()));
    const quorvel::Result<int> status = app.run(args);
    if (!status) {
      std::fprintf(stderr, "Could not start Quorvel: %s\n", status.error().message.c_str());
      return 1;
    }
    if (!app.restart_requested()) return *status;
  }
  // The application has shut down and released its windows and its bus name.
  const quorvel::Error error = quorvel::relaunch_self(args);
  std::fprintf(stderr, "Could not restart Quorvel: %s\n", error.message.c_str());
  return 1;
}
