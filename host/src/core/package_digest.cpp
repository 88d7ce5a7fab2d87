/*
 * Hashes a byte range with libsodium and returns the digest as hex text.
 */
#include "package_digest.hpp"

#include <sodium.h>

#include <array>

namespace quorvel {

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
  // The extra char is for the terminating NUL that sodium_bin2hex writes; the returned string
  // leaves it out.
  std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  return std::string(hex.data(), crypto_hash_sha256_BYTES * 2);
}

}  // namespace quorvel
