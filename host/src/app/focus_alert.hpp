#pragma once

#include <glib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "callback_guard.hpp"

namespace quorvel {

// The furthest ahead an alert may be set: 24 hours.
inline constexpr std::uint64_t kFocusAlertMaxAheadMs = 86'400'000;

// Milliseconds since the Unix epoch by the system clock; 0 before the epoch.
inline std::uint64_t epoch_millis_now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return millis > 0 ? static_cast<std::uint64_t>(millis) : 0;
}

// How long an alert for `deadline_ms` waits when armed at `now_ms` (both in
// milliseconds since the Unix epoch); nothing when the deadline is not in
// the future or lies more than 24 hours ahead.
constexpr std::optional<std::uint64_t> focus_alert_delay(std::uint64_t now_ms,
                                                         std::int64_t deadline_ms) {
  if (deadline_ms <= 0) return std::nullopt;
  const auto deadline = static_cast<std::uint64_t>(deadline_ms);
  if (deadline <= now_ms || deadline - now_ms > kFocusAlertMaxAheadMs) return std::nullopt;
  return deadline - now_ms;
}

// The end-of-focus alert: at most one main-loop timer, replaced by each new
// schedule, so re-scheduling costs nothing that lingers. A generation
// counter ties an arming to the schedule that asked for it. Main loop only.
class FocusAlert {
 public:
  FocusAlert() = default;
  FocusAlert(const FocusAlert&) = delete;
  FocusAlert& operator=(const FocusAlert&) = delete;
  ~FocusAlert() { cancel(); }

  std::uint64_t generation() const { return m_generation; }
  // Cancels the pending alert and returns the new generation.
  std::uint64_t advance() {
    cancel();
    return ++m_generation;
  }

  // Arms the alert of `generation` to run `due` on the main loop after
  // `delay`; nothing when a newer schedule or close() came in since.
  void arm(std::uint64_t generation, std::chrono::milliseconds delay, std::function<void()> due) {
    if (m_closed || generation != m_generation) return;
    cancel();
    m_due = std::move(due);
    m_timer = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
                                 &FocusAlert::on_due, this, nullptr);
  }

  // Cancels the alert for good: the services it uses are going away.
  void close() {
    m_closed = true;
    advance();
  }

 private:
  static gboolean on_due(gpointer self) {
    auto* alert = static_cast<FocusAlert*>(self);
    alert->m_timer = 0;
    const std::function<void()> due = std::move(alert->m_due);
    alert->m_due = nullptr;
    if (due) guard_callback("focus alert", due);
    return G_SOURCE_REMOVE;
  }

  void cancel() {
    if (m_timer != 0) g_source_remove(m_timer);
    m_timer = 0;
    m_due = nullptr;
  }

  std::uint64_t m_generation = 0;
  bool m_closed = false;
  guint m_timer = 0;
  std::function<void()> m_due;
};

}  // namespace quorvel
