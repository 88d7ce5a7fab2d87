#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace quorvel {

// A failure carried as a value: one short English text, fit for a log line
// or for the page that made a call.
struct Error {
  std::string message;
};

// A value or a failure. The failure is an Error unless a caller needs more
// than a text (the bridge's failures carry a code for the page).
template <typename T, typename E = Error>
class [[nodiscard]] Result {
 public:
  // Implicit on purpose: `return value;` and `return Error{...};` both work.
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(E error) : m_state(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return m_state.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(m_state); }
  const T& value() const& { return std::get<0>(m_state); }
  T&& value() && { return std::get<0>(std::move(m_state)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const E& error() const { return std::get<1>(m_state); }

 private:
  std::variant<T, E> m_state;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(E error) : m_error(std::move(error)) {}

  bool ok() const { return !m_error.has_value(); }
  explicit operator bool() const { return ok(); }
  const E& error() const { return *m_error; }

 private:
  std::optional<E> m_error;
};

}  // namespace quorvel
