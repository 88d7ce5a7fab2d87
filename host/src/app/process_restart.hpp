#pragma once

#include <string>
#include <vector>

#include "result.hpp"

namespace quorvel {

// The running program's file as it was at launch, resolved by the kernel;
// empty when unknown. Read it before anything can replace that file: an
// update renames a new build over the same path.
std::string launched_program_path();

// Replaces the process with the program at `program` (the path it was
// launched from: after an update, the new build), started with `args`.
// Returns only when that fails.
Error relaunch_program(const std::string& program, const std::vector<std::string>& args);

}  // namespace quorvel
