#pragma once

#include <glib.h>

#include <exception>
#include <utility>

namespace quorvel {

// Runs the body of a callback GLib calls into. Exceptions must never unwind
// through C frames: they are logged and the fallback is returned instead.
template <typename R, typename Body>
R guard_callback(const char* where, R fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::exception& error) {
    g_critical("%s: %s", where, error.what());
  } catch (...) {
    g_critical("%s: unknown exception", where);
  }
  return fallback;
}

template <typename Body>
void guard_callback(const char* where, Body&& body) noexcept {
  guard_callback(where, 0, [&] {
    std::forward<Body>(body)();
    return 0;
  });
}

}  // namespace quorvel
