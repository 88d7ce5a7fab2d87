#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quorvel {

// Overwrites `size` bytes with zeros in a way the compiler may not drop.
void wipe_bytes(void* data, std::size_t size) noexcept;

// An allocator that zeroes every block before giving it back, so a string
// that grows or goes away leaves no copy of its bytes in freed memory.
template <typename T>
struct WipingAllocator {
  using value_type = T;

  WipingAllocator() = default;
  template <typename U>
  explicit WipingAllocator(const WipingAllocator<U>& /*other*/) noexcept {}

  T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* data, std::size_t count) noexcept {
    wipe_bytes(data, count * sizeof(T));
    std::allocator<T>().deallocate(data, count);
  }

  template <typename U>
  bool operator==(const WipingAllocator<U>& /*other*/) const noexcept {
    return true;
  }
};

// Text that holds a secret (the saved session) while the host passes it on.
// Its heap blocks are wiped when freed; the destructor also wipes the
// in-object buffer used for short texts.
class SecretString {
 public:
  using Storage = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

  SecretString() = default;
  explicit SecretString(std::string_view text) : m_text(text.data(), text.size()) {}
  SecretString(SecretString&& other) noexcept : m_text(std::move(other.m_text)) { other.clear(); }
  SecretString& operator=(SecretString&& other) noexcept;
  SecretString(const SecretString&) = delete;
  SecretString& operator=(const SecretString&) = delete;
  ~SecretString() { clear(); }

  std::string_view view() const { return m_text; }
  const char* c_str() const { return m_text.c_str(); }
  std::size_t size() const { return m_text.size(); }
  void clear() noexcept;

  // The text as a JSON string literal ("..." with escapes), for a bridge
  // reply. Built in one exactly-sized buffer, so nothing is reallocated.
  static SecretString json_quoted(std::string_view text);

 private:
  Storage m_text;
};

// Zeroes a plain string's bytes in place (its length stays).
void wipe_string(std::string& text) noexcept;

// Zeroes every string inside a JSON value (object keys excepted), for
// request arguments that may carry a secret.
void wipe_json_strings(nlohmann::json& value);

}  // namespace quorvel
