#pragma once

#include <functional>

namespace quorvel {

// Runs `work` on GLib's worker pool, never on the main loop, then `done` on
// the main loop (the thread that called this). `done` gets false when the
// job was lost: `work` threw, or the pool could not finish it.
void run_blocking(std::function<void()> work, std::function<void(bool completed)> done);

}  // namespace quorvel
