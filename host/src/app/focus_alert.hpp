#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "main_dispatch.hpp"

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

// The end-of-focus alert's shared state: a generation counter. Each new
// schedule raises it, which cancels every alert armed before without locks:
// an alert only goes off while the counter still holds its generation.
class FocusAlert {
 public:
  std::uint64_t generation() const { return m_shared->generation.load(); }
  // Raises the counter and returns the new generation.
  std::uint64_t advance() { return m_shared->generation.fetch_add(1) + 1; }

  // Arms the alert of `generation` on a short-lived thread of its own, which
  // sleeps for `delay` and ends at once when the counter has moved on by
  // then. Otherwise `due` runs on the main loop, like every other use of the
  // desktop services, after a last check there: a newer schedule or close()
  // may still have come in. Throws std::system_error when no thread starts.
  void arm(std::uint64_t generation, std::chrono::milliseconds delay, std::function<void()> due) {
    std::thread([shared = m_shared, generation, delay, due = std::move(due)]() mutable {
      std::this_thread::sleep_for(delay);
      if (shared->generation.load() != generation) return;
      dispatch_to_main([shared, generation, due = std::move(due)] {
        if (shared->closed.load() || shared->generation.load() != generation) return;
        due();
      });
    }).detach();
  }

  // Cancels every armed alert for good: the services they use are going
  // away. Threads still asleep keep the counter alive and end unheard.
  void close() {
    m_shared->closed.store(true);
    advance();
  }

 private:
  struct Shared {
    std::atomic<std::uint64_t> generation{0};
    std::atomic<bool> closed{false};
  };
  std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

}  // namespace quorvel
