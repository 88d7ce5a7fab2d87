#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "result.hpp"

// Signature checks for updates. Everything here decides whether a
// downloaded program may replace the running one: never accept a package
// whose key id, file signature or trusted-comment signature does not check.

namespace quorvel {

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

enum class MinisignAlgorithm {
  kLegacy,     // "Ed": Ed25519 over the file itself
  kPrehashed,  // "ED": Ed25519 over the file's BLAKE2b-512 hash
};

// The four lines of a signature file: untrusted comment, the file
// signature (algorithm, key id, signature), the trusted comment, and the
// global signature over file signature || trusted comment.
struct MinisignSignature {
  MinisignAlgorithm algorithm = MinisignAlgorithm::kPrehashed;
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// Base64 (standard alphabet, padded). Whitespace is ignored only when
// `ignore_whitespace` is set.
Result<std::string> decode_base64(std::string_view text, bool ignore_whitespace = false);

// The text of a public key file: "untrusted comment: ..." then the Base64
// key line.
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text);
// The build setting: Base64 of the whole public key file.
Result<MinisignPublicKey> decode_minisign_public_key_setting(std::string_view base64);

Result<MinisignSignature> parse_minisign_signature(std::string_view file_text);

// Checks the key id, the file signature and the trusted comment.
Result<void> verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                             std::span<const std::uint8_t> data);

// The key id as minisign prints it: upper-case hex of the little-endian
// number, without leading zeros.
std::string key_id_text(const MinisignKeyId& key_id);

// Releases bind what they are in the trusted comment, one token per fact,
// tokens separated by spaces or tabs: "version:<version>" and
// "target:<target>" (the key the release description lists the package
// under, e.g. linux-x86_64). The release tooling signs with, for example:
//   minisign -S -s release.key -m quorvel -t "version:1.0.12 target:linux-x86_64"
// The value of the token `name` ("version", "target"); no token, an empty
// value or two tokens is an error.
Result<std::string> signed_token(std::string_view trusted_comment, std::string_view name);
Result<std::string> signed_version(std::string_view trusted_comment);

// What an update package must pass before it is installed: the signature
// file (Base64 of its text, as the release description carries it) parses,
// verifies against `key`, and, when `require_signed_release` is set, its
// trusted comment names exactly `offered_version` and `target`.
Result<void> verify_update_package(const MinisignPublicKey& key, std::string_view signature_base64,
                                   std::span<const std::uint8_t> package,
                                   std::string_view offered_version, std::string_view target,
                                   bool require_signed_release);

}  // namespace quorvel
