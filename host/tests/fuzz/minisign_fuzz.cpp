// Update signatures: Base64, public keys, signature files and their
// verification. Whatever the input, the text parsers must not crash, Base64
// must decode only its canonical text, a package signed here with a
// throwaway key must verify, and any damage to it must not.
//
// Input: a flags byte, a damage position (2 bytes) and byte, then the trusted
// comment up to "\n" and the package. The whole input is also fed to the
// parsers as it is.

#include <sodium.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "fuzz_support.hpp"
#include "minisign.hpp"

namespace {

using Bytes = std::span<const std::uint8_t>;

Bytes bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string base64_of(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

// A key pair made from a fixed seed for this harness only; it signs nothing
// but the fuzzer's own packages.
struct HarnessKey {
  HarnessKey() {
    FUZZ_CHECK(sodium_init() >= 0);
    std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<unsigned char>(i * 7 + 1);
    crypto_sign_seed_keypair(public_key.key.data(), secret.data(), seed.data());
    public_key.key_id = {0x2D, 0x2D, 0x75, 0x79, 0x1A, 0x4C, 0x7A, 0x0F};

    // The key reads back from the build setting's form.
    const std::string raw = "Ed" + std::string(public_key.key_id.begin(), public_key.key_id.end()) +
                            std::string(public_key.key.begin(), public_key.key.end());
    const std::string file = "untrusted comment: minisign public key " +
                             quorvel::key_id_text(public_key.key_id) + "\n" + base64_of(raw) + "\n";
    const auto read = quorvel::decode_minisign_public_key_setting(base64_of(file));
    FUZZ_CHECK(read.ok() && read->key == public_key.key && read->key_id == public_key.key_id);
  }

  std::string sign(std::string_view message) const {
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         secret.data());
    return {signature.begin(), signature.end()};
  }

  quorvel::MinisignPublicKey public_key;
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret{};
};

// The four lines of a minisign signature file over `package`.
std::string signature_file(const HarnessKey& key, std::string_view package,
                           std::string_view comment, bool legacy, std::size_t flip_bit) {
  std::string file_signature;
  if (legacy) {
    file_signature = key.sign(package);
  } else {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(package.data()), package.size(),
                       nullptr, 0);
    file_signature = key.sign({reinterpret_cast<const char*>(hash.data()), hash.size()});
  }
  const std::string global = key.sign(file_signature + std::string(comment));
  std::string line = std::string(legacy ? "Ed" : "ED") +
                     std::string(key.public_key.key_id.begin(), key.public_key.key_id.end()) +
                     file_signature;
  if (flip_bit != std::string::npos) {
    line[flip_bit / 8 % line.size()] ^= static_cast<char>(1U << (flip_bit % 8));
  }
  return "untrusted comment: signature from minisign secret key\n" + base64_of(line) +
         "\ntrusted comment: " + std::string(comment) + "\n" + base64_of(global) + "\n";
}

// Whatever decodes is the one canonical Base64 text of its bytes.
void check_base64(std::string_view text, bool ignore_whitespace) {
  const auto decoded = quorvel::decode_base64(text, ignore_whitespace);
  if (!decoded) return;
  std::string canonical(text);
  if (ignore_whitespace) {
    std::erase_if(canonical,
                  [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  }
  FUZZ_CHECK(base64_of(*decoded) == canonical);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const HarnessKey key;
  const std::string_view whole = quorvel_fuzz::text_of(data, size);

  check_base64(whole, false);
  check_base64(whole, true);
  static_cast<void>(quorvel::parse_minisign_public_key(whole));
  static_cast<void>(quorvel::decode_minisign_public_key_setting(whole));
  static_cast<void>(quorvel::signed_token(whole, "version"));
  if (const auto parsed = quorvel::parse_minisign_signature(whole)) {
    // Not made with the harness key (or it would be in the corpus on purpose).
    static_cast<void>(quorvel::verify_minisign(key.public_key, *parsed, bytes_of(whole)));
  }

  quorvel_fuzz::InputReader input(data, size);
  const auto flags = input.take<std::uint8_t>();
  const auto position = input.take<std::uint16_t>();
  const auto replacement = input.take<std::uint8_t>();
  std::string comment(input.take_until('\n'));
  // A line's "\r" is its end, never part of the comment the tool signed.
  std::erase(comment, '\r');
  const std::string_view package = input.rest();
  const bool legacy = (flags & 1U) != 0;

  const std::string genuine = signature_file(key, package, comment, legacy, std::string::npos);
  const auto verify = [&](const std::string& text, std::string_view data_to_check,
                          std::string_view version = {}, std::string_view target = {}) {
    return quorvel::verify_update_package(key.public_key, base64_of(text), bytes_of(data_to_check),
                                          version, target, !version.empty());
  };
  FUZZ_CHECK(verify(genuine, package).ok());
  const auto version = quorvel::signed_version(comment);
  const auto target = quorvel::signed_token(comment, "target");
  if (version && target) FUZZ_CHECK(verify(genuine, package, *version, *target).ok());

  std::string damaged_package(package);
  std::string damaged = genuine;
  switch ((flags >> 1U) % 4) {
    case 0:  // one bit of the package
      if (package.empty()) return 0;
      damaged_package[position % package.size()] ^= static_cast<char>(1U << (replacement % 8));
      break;
    case 1:
      damaged_package.push_back(static_cast<char>(replacement));
      break;
    case 2:  // one bit of the file signature line, before encoding
      damaged = signature_file(key, package, comment, legacy, position);
      break;
    default: {  // one byte of the signed lines (the untrusted comment is free text)
      const std::size_t first = genuine.find('\n') + 1;
      const std::size_t end = genuine.size() - 1;  // a final newline is optional
      const std::size_t at = first + position % (end - first);
      if (static_cast<char>(replacement) == genuine[at]) return 0;
      damaged[at] = static_cast<char>(replacement);
      break;
    }
  }
  FUZZ_CHECK(!verify(damaged, damaged_package).ok());
  return 0;
}
