/*
 * Overwrites secrets in memory and builds quoted JSON text inside a wiped buffer. The allocator,
 * SecretString::clear and wipe_string all go through wipe_bytes: the allocator covers heap blocks
 * as they are freed, clear covers the storage a string currently holds.
 */
#include "secret_memory.hpp"

#include <array>
#include <cstring>
#include <vector>

namespace quorvel {
namespace {

constexpr std::array<char, 16> kHexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                          '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

// How many bytes `byte` takes inside a JSON string literal.
std::size_t quoted_size(unsigned char byte) {
  switch (byte) {
    case '"':
    case '\\':
    case '\b':
    case '\f':
    case '\n':
    case '\r':
    case '\t':
      return 2;
    default:
      return byte < 0x20 ? 6 : 1;
  }
}

}  // namespace

void wipe_bytes(void* data, std::size_t size) noexcept {
  if (data != nullptr && size > 0) explicit_bzero(data, size);
}

SecretString& SecretString::operator=(SecretString&& other) noexcept {
  // Without this test, assigning an object to itself would wipe its own text.
  if (this != &other) {
    clear();
    m_text = std::move(other.m_text);
    // Moving a short text copies it out of the in-object buffer, so the source still has to be
    // wiped.
    other.clear();
  }
  return *this;
}

void SecretString::clear() noexcept {
  // The whole capacity: short texts live inside the object itself.
  wipe_bytes(m_text.data(), m_text.capacity());
  m_text.clear();
}

SecretString SecretString::json_quoted(std::string_view text) {
  // Two for the enclosing quotes. The text a"b adds 1 + 2 + 1, which makes 6.
  std::size_t size = 2;
  for (const char c : text) size += quoted_size(static_cast<unsigned char>(c));

  SecretString quoted;
  Storage& out = quoted.m_text;
  out.reserve(size);
  out.push_back('"');
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        if (byte < 0x20) {
          out.append("\\u00");
          out.push_back(kHexDigits.at(byte >> 4U));
          out.push_back(kHexDigits.at(byte & 0x0fU));
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return quoted;
}

void wipe_string(std::string& text) noexcept { wipe_bytes(text.data(), text.size()); }

void wipe_json_strings(nlohmann::json& value) {
  // Its own list of what is left to visit: a deep nesting must not run
  // the stack out.
  std::vector<nlohmann::json*> pending{&value};
  while (!pending.empty()) {
    nlohmann::json* item = pending.back();
    pending.pop_back();
    if (item->is_string()) {
      wipe_string(item->get_ref<std::string&>());
    } else if (item->is_structured()) {
      // These pointers stay valid because wiping changes string bytes in place and adds or removes
      // no elements.
      for (nlohmann::json& child : *item) pending.push_back(&child);
    }
  }
}

}  // namespace quorvel
