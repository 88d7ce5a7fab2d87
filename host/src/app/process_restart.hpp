#pragma once

#include <string>
#include <vector>

#include "result.hpp"

namespace quorvel {

// Replaces the process with a fresh copy of its own executable, started
// with `args`. Returns only when that fails.
Error relaunch_self(const std::vector<std::string>& args);

}  // namespace quorvel
