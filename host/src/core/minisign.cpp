/*
 * Parses minisign keys and signatures and checks an update package against them. Update data
 * arrives in two layers: the whole key or signature file is Base64 text, and the lines inside it
 * are Base64 again. verify_update_package() drives the full path: decode, parse, verify the
 * package and the trusted comment, and only then read version and target from that comment.
 * Failures come back as Result errors, and the first one ends the check.
 */
#include "minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace quorvel {
namespace {

// This prefix is only tested for, while the trusted one is also cut off, so that one includes the
// space before the comment text.
constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// sodium_init() may be called repeatedly and returns 1 when the library is already set up, so only
// a negative result is a failure.
Result<void> ready() {
  if (sodium_init() < 0) return Error{"The signature library could not start"};
  return {};
}

// Lines without their "\n" or "\r\n"; a final newline adds no line.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a newline, end is npos and substr takes the rest. "a\r\nb\n" gives "a" and "b";
    // empty lines in between are kept and count towards the line totals the parsers require.
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Reads exactly N bytes without looking at the size of the view, so callers check the decoded
// length first.
template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& out, std::string_view bytes) {
  std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()), N, out.begin());
}

const std::uint8_t* bytes_of(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

bool is_base64_character(char c, bool whitespace_allowed) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/' || c == '=' ||
         (whitespace_allowed && (c == ' ' || c == '\t' || c == '\r' || c == '\n'));
}

}  // namespace

Result<std::string> decode_base64(std::string_view text, bool ignore_whitespace) {
  const Error invalid{"Invalid Base64 text"};
  // Checked here rather than left to libsodium: some of its builds read every
  // byte from 0x80 up as "/", so a signature's text could change and still
  // verify.
  if (!std::all_of(text.begin(), text.end(),
                   [&](char c) { return is_base64_character(c, ignore_whitespace); })) {
    return invalid;
  }
  if (Result<void> started = ready(); !started) return started.error();
  // Four characters decode to at most three bytes, and the extra three cover a remainder. For 56
  // characters this reserves 45 bytes, enough for the 42 they can hold; the string is cut to the
  // real length afterwards.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  // No end pointer: any character outside the alphabet fails the decode.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), ignore_whitespace ? " \t\r\n" : nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return invalid;
  }
  out.resize(length);
  return out;
}

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text) {
  const Error invalid{"Invalid update public key"};
  const std::vector<std::string_view> lines = lines_of(file_text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) return invalid;
  const Result<std::string> raw = decode_base64(lines[1]);
  // The decoded line is a two-byte algorithm mark, an eight-byte key id and the 32-byte Ed25519
  // key, 42 bytes in all. The exact size makes the substr and copy_into calls below valid.
  if (!raw || raw->size() != 2 + 8 + 32 || !raw->starts_with("Ed")) return invalid;
  MinisignPublicKey key;
  copy_into(key.key_id, std::string_view(*raw).substr(2, 8));
  copy_into(key.key, std::string_view(*raw).substr(10, 32));
  return key;
}

// The setting holds the Base64 of the whole key file, comment line included, not just of the key.
// An empty setting gets its own message, so a build without a key can be told from a damaged one.
Result<MinisignPublicKey> decode_minisign_public_key_setting(std::string_view base64) {
  if (base64.empty()) return Error{"This build has no update public key"};
  const Result<std::string> text = decode_base64(base64);
  if (!text) return Error{"Invalid update public key"};
  return parse_minisign_public_key(*text);
}

Result<MinisignSignature> parse_minisign_signature(std::string_view file_text) {
  const Error invalid{"Invalid update signature"};
  const std::vector<std::string_view> lines = lines_of(file_text);
  // The four lines are the untrusted comment, the file signature, the trusted comment and the
  // global signature. Extra lines are refused.
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return invalid;
  }
  const Result<std::string> file_signature = decode_base64(lines[1]);
  const Result<std::string> global_signature = decode_base64(lines[3]);
  if (!file_signature || file_signature->size() != 2 + 8 + 64 || !global_signature ||
      global_signature->size() != 64) {
    return invalid;
  }

  MinisignSignature signature;
  // The marks differ only in case: "Ed" signs the file itself, "ED" its hash. The comparison must
  // stay case-sensitive.
  const std::string_view algorithm = std::string_view(*file_signature).substr(0, 2);
  if (algorithm == "Ed") {
    signature.algorithm = MinisignAlgorithm::kLegacy;
  } else if (algorithm == "ED") {
    signature.algorithm = MinisignAlgorithm::kPrehashed;
  } else {
    return Error{"Unsupported update signature algorithm"};
  }
  copy_into(signature.key_id, std::string_view(*file_signature).substr(2, 8));
  copy_into(signature.signature, std::string_view(*file_signature).substr(10, 64));
  // Stored without its prefix, because the global signature covers only the text after it.
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  copy_into(signature.global_signature, *global_signature);
  return signature;
}

Result<void> verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                             std::span<const std::uint8_t> data) {
  if (Result<void> started = ready(); !started) return started;
  // The key id is only a label outside both signatures. Comparing it first gives a clearer message
  // than a failed verification; it proves nothing by itself.
  if (signature.key_id != key.key_id) {
    return Error{"The update was signed with another key (" + key_id_text(signature.key_id) +
                 ", expected " + key_id_text(key.key_id) + ")"};
  }

  int verified = -1;
  if (signature.algorithm == MinisignAlgorithm::kPrehashed) {
    // Prehashed signatures cover the 64-byte BLAKE2b hash of the data, so both the length and the
    // absence of a hash key have to match what minisign uses.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(), data.data(), data.size(), nullptr, 0);
    verified = crypto_sign_verify_detached(signature.signature.data(), hash.data(), hash.size(),
                                           key.key.data());
  } else {
    verified = crypto_sign_verify_detached(signature.signature.data(), data.data(), data.size(),
                                           key.key.data());
  }
  if (verified != 0) return Error{"The update's signature does not match the package"};

  // The trusted comment is covered by the global signature, together with
  // the file signature it belongs to.
  std::string signed_comment(reinterpret_cast<const char*>(signature.signature.data()),
                             signature.signature.size());
  // The signed message is the 64 raw signature bytes followed directly by the comment. This binds
  // the two, so a comment taken from another signature by the same key does not verify.
  signed_comment += signature.trusted_comment;
  if (crypto_sign_verify_detached(signature.global_signature.data(), bytes_of(signed_comment),
                                  signed_comment.size(), key.key.data()) != 0) {
    return Error{"The update signature's trusted comment does not verify"};
  }
  return {};
}

std::string key_id_text(const MinisignKeyId& key_id) {
  // minisign reads the id as a little-endian number.
  std::string text;
  // Walks from the last byte to the first, so an id of 01 followed by seven zero bytes is printed
  // as "1".
  for (std::size_t i = key_id.size(); i-- > 0;) {
    char digits[3];
    static_cast<void>(std::snprintf(digits, sizeof digits, "%02X", key_id[i]));
    text += digits;
  }
  // Printed as a number: no leading zeros.
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
  return text.substr(first);
}

// Finds name:value among tokens separated by spaces or tabs. From "timestamp:1 version:1.2.3" the
// name "version" yields "1.2.3". The comment should already be verified, as this function only
// reads it.
Result<std::string> signed_token(std::string_view trusted_comment, std::string_view name) {
  const std::string prefix = std::string(name) + ":";
  std::optional<std::string_view> value;
  std::size_t start = 0;
  while (start <= trusted_comment.size()) {
    const std::size_t end =
        std::min(trusted_comment.find_first_of(" \t", start), trusted_comment.size());
    const std::string_view token = trusted_comment.substr(start, end - start);
    if (token.starts_with(prefix)) {
      // A repeated name is refused even when both values agree, so the result never depends on
      // which one is picked.
      if (value) return Error{"The update signature names more than one " + std::string(name)};
      value = token.substr(prefix.size());
    }
    // When the last token ends at the end of the text, this moves start past the size and ends the
    // loop.
    start = end + 1;
  }
  if (!value || value->empty()) {
    return Error{"The update signature does not name a " + std::string(name)};
  }
  return std::string(*value);
}

Result<std::string> signed_version(std::string_view trusted_comment) {
  return signed_token(trusted_comment, "version");
}

Result<void> verify_update_package(const MinisignPublicKey& key, std::string_view signature_base64,
                                   std::span<const std::uint8_t> package,
                                   std::string_view offered_version, std::string_view target,
                                   bool require_signed_release) {
  // Whitespace is ignored only in this outer layer, so wrapped text is accepted; the lines inside
  // are decoded strictly.
  const Result<std::string> signature_text = decode_base64(signature_base64, true);
  if (!signature_text) return Error{"Invalid update signature"};
  const Result<MinisignSignature> signature = parse_minisign_signature(*signature_text);
  if (!signature) return signature.error();
  // Has to come before the trusted comment is used: until this succeeds, its version and target
  // are unproven text.
  if (Result<void> verified = verify_minisign(key, *signature, package); !verified) {
    return verified;
  }
  // Without this requirement a valid signature is enough, and offered_version and target are not
  // compared at all.
  if (!require_signed_release) return {};
  const Result<std::string> version = signed_version(signature->trusted_comment);
  if (!version) return version.error();
  // Compared as text, not as version numbers: "1.2" and "1.2.0" do not match.
  if (*version != offered_version) {
    return Error{"The update signature is for version " + *version + ", not " +
                 std::string(offered_version)};
  }
  // The same version built for another target (the Debian package, another
  // machine) verifies too: only the signed target tells them apart.
  const Result<std::string> signed_target = signed_token(signature->trusted_comment, "target");
  if (!signed_target) return signed_target.error();
  if (*signed_target != target) {
    return Error{"The update signature is for " + *signed_target + ", not " + std::string(target)};
  }
  return {};
}

}  // namespace quorvel
