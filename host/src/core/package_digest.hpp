#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quorvel {

// The SHA-256 of `bytes` as 64 lower-case hex digits: how the updater names
// the exact package it verified to the installer that runs as root.
std::string sha256_hex(std::span<const std::uint8_t> bytes);

}  // namespace quorvel
