/*
 * Writes nonces into a page and adds the same nonces to its content policy. stamp_nonces makes one
 * pass per placeholder kind over its own copy of the HTML; replace_each returns the nonces it
 * wrote, and these are then allowed in that kind's directive, so page and policy agree.
 */
#include "nonce.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

namespace quorvel {
namespace {

void fill_random(std::array<std::uint8_t, 16>& bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom() may deliver fewer bytes than asked, so each turn continues at the filled offset.
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled == bytes.size()) return;
  std::random_device device;  // only when getrandom() is unavailable
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
}

std::string to_decimal(unsigned __int128 value) {
  std::string digits;
  // The body runs at least once, so zero gives "0" and not an empty string. Digits come out lowest
  // first, hence the reverse.
  do {
    digits += static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// Replaces each occurrence of `placeholder` with a new nonce; returns them.
std::vector<std::string> replace_each(std::string& html, std::string_view placeholder,
                                      const NonceSource& next_nonce) {
  std::vector<std::string> nonces;
  std::size_t pos = 0;
  while ((pos = html.find(placeholder, pos)) != std::string::npos) {
    nonces.push_back(next_nonce());
    html.replace(pos, placeholder.size(), nonces.back());
    // Continues after the inserted nonce, so inserted text is not searched for the placeholder
    // again.
    pos += nonces.back().size();
  }
  return nonces;
}

}  // namespace

std::string random_nonce() {
  std::array<std::uint8_t, 16> bytes{};
  fill_random(bytes);
  unsigned __int128 value = 0;
  for (std::uint8_t byte : bytes) value = (value << 8) | byte;
  return to_decimal(value);
}

StampedPage stamp_nonces(std::string_view html, ContentPolicy policy,
                         const NonceSource& next_nonce) {
  StampedPage page{std::string(html), std::move(policy)};
  for (const auto& [placeholder, directive] :
       {std::pair{kScriptNoncePlaceholder, std::string_view("script-src")},
        std::pair{kStyleNoncePlaceholder, std::string_view("style-src")}}) {
    for (const std::string& nonce : replace_each(page.html, placeholder, next_nonce)) {
      page.policy.add_nonce(directive, nonce);
    }
  }
  return page;
}

}  // namespace quorvel
