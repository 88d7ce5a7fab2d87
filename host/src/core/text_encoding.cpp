/*
 * Decodes percent escapes and repairs byte strings into UTF-8, each in a single forward pass that
 * builds a new string. The two public functions do not call each other: percent_decode yields raw
 * bytes that need not be UTF-8, while to_valid_utf8 asks sequence_length at each position whether
 * to copy a sequence or replace it.
 */
#include "text_encoding.hpp"

#include <cstdint>

namespace quorvel {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Length of the well-formed sequence starting at text[i], or 0 when the
// sequence is ill-formed; `consumed` tells how many bytes the invalid prefix
// spans (at least 1), following the Unicode "maximal subpart" practice.
std::size_t sequence_length(std::string_view text, std::size_t i, std::size_t& consumed) {
  const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = at(i);
  consumed = 1;
  if (lead < 0x80) return 1;

  // The narrowed bounds apply to the second byte alone; later bytes use the plain continuation
  // test. E0 80 fails because 80 is below A0, leaving `consumed` at 1.
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }

  for (std::size_t k = 1; k < length; ++k) {
    // Text cut short reports what it matched: a final E2 82 returns 0 with `consumed` 2, so both
    // bytes become one replacement.
    if (i + k >= text.size()) return 0;
    const std::uint8_t byte = at(i + k);
    const bool in_range = k == 1 ? (byte >= low && byte <= high) : is_continuation(byte);
    if (!in_range) return 0;
    consumed = k + 1;
  }
  return length;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits, so output is not decoded again: "%2541" gives "%41".
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t consumed = 0;
    const std::size_t length = sequence_length(bytes, i, consumed);
    if (length == 0) {
      out += kReplacement;
      // The byte that broke the sequence is examined afresh: E2 41 gives U+FFFD, then "A".
      i += consumed;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace quorvel
