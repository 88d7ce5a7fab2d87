/*
 * Turns the name a page asks for into a usable file name and finds a variant of it that is not
 * taken. download_base_name checks the encoding first, then removes control characters, the
 * directory part and leading dots, and shortens last, so each step sees what the one before left.
 * The numbering functions do no cleaning of their own and expect a name that already went through
 * it. No state is kept; whether a name is taken is asked through the caller's callback.
 */
#include "download_name.hpp"

#include <cstdint>

namespace quorvel {
namespace {

// Length of the UTF-8 sequence starting with `lead`, 0 when it cannot start one.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Decodes each sequence to its code point, since the range checks need the number. For C3 A9 the
// lead keeps its low five bits (3), and (3 << 6) | 0x29 gives 0xE9.
bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(text[i]));
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t code = length == 1 ? static_cast<unsigned char>(text[i])
                                     : static_cast<unsigned char>(text[i]) & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Two-byte overlong forms need no test here because sequence_length already refuses the leads
    // 0xC0 and 0xC1.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The start of the extension (its dot), or npos; a leading dot is not one.
std::size_t extension_start(std::string_view name) {
  // Only the last dot counts, so "a.tar.gz" has the extension ".gz" and is numbered "a.tar
  // (2).gz".
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot;
}

// `text` cut to at most `bytes`, never inside a character.
std::string_view cut_to(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[end] is the first byte dropped. While it is a continuation byte the cut would split a
  // character, so the end moves back to that character's lead byte.
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string_view trim_spaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::string> download_base_name(std::string_view requested) {
  if (!is_valid_utf8(requested)) return std::nullopt;
  std::string clean;
  clean.reserve(requested.size());
  for (const char c : requested) {
    // Control characters must go before the leading dots are stripped, or one placed in front of a
    // dot would shield it and leave a hidden name.
    if (!is_control(static_cast<unsigned char>(c))) clean.push_back(c);
  }
  // The last path part, whichever separator the page used.
  std::string_view name = clean;
  if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  // No hidden names: dots and spaces in front go, however they alternate.
  while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.remove_prefix(1);
  name = trim_spaces(name);
  if (name.empty()) return std::nullopt;
  if (name.size() <= kMaxDownloadNameBytes) return std::string(name);

  // Too long: shorten the stem and keep a short extension.
  const std::size_t dot = extension_start(name);
  constexpr std::size_t kLongestKeptExtension = 16;
  // The limit of 16 bytes includes the dot. It also keeps the subtraction below from wrapping:
  // ".pdf" leaves 236 of the 240 bytes for the stem.
  if (dot != std::string_view::npos && name.size() - dot <= kLongestKeptExtension) {
    const std::string_view extension = name.substr(dot);
    std::string shortened(cut_to(name.substr(0, dot), kMaxDownloadNameBytes - extension.size()));
    return shortened + std::string(extension);
  }
  return std::string(cut_to(name, kMaxDownloadNameBytes));
}

std::string numbered_download_name(std::string_view name, int n) {
  const std::size_t dot = extension_start(name);
  const std::string suffix = " (" + std::to_string(n) + ")";
  if (dot == std::string_view::npos) return std::string(name) + suffix;
  return std::string(name.substr(0, dot)) + suffix + std::string(name.substr(dot));
}

std::optional<std::string> free_download_name(std::string_view name,
                                              const std::function<bool(const std::string&)>& taken,
                                              int max_number) {
  if (std::string first(name); !taken(first)) return first;
  // Numbers start at 2 because the plain name counts as the first; with max_number below 2 only
  // the plain name is tried.
  for (int n = 2; n <= max_number; ++n) {
    std::string candidate = numbered_download_name(name, n);
    if (!taken(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace quorvel
