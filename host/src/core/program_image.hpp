#pragma once

#include <cstdint>
#include <span>

#include "result.hpp"

namespace quorvel {

// Whether `bytes` start like a program this machine can run: an ELF
// executable (or position-independent executable) of this build's word
// size, byte order and machine. A package of another kind or for another
// architecture, renamed over the program, would leave nothing that starts.
Result<void> check_program_image(std::span<const std::uint8_t> bytes);

}  // namespace quorvel
