#pragma once

#include <atomic>
#include <cstdint>

namespace quorvel {

// The end-of-focus alert's shared state: a generation counter. Each new
// schedule raises it, which cancels every alert armed before without locks.
class FocusAlert {
 public:
  std::uint64_t generation() const { return m_generation.load(); }
  // Raises the counter and returns the new generation.
  std::uint64_t advance() { return m_generation.fetch_add(1) + 1; }

 private:
  std::atomic<std::uint64_t> m_generation{0};
};

}  // namespace quorvel
