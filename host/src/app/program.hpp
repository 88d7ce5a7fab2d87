#pragma once

#include <functional>

#include "app_config.hpp"

namespace quorvel {

// The whole program behind main(): answers --version and --help without a
// display, runs the application built from `make_config`, and replaces the
// process with a fresh copy when the application asked to restart. Returns
// the exit status.
int run_program(int argc, char** argv, const std::function<AppConfig()>& make_config);

}  // namespace quorvel
