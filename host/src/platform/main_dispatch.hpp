#pragma once

#include <functional>

namespace quorvel {

// Runs `task` on the main loop, the only thread that touches GTK and WebKit.
// Safe to call from any thread, workers included; the task always runs
// later, from the loop, never inside this call.
void dispatch_to_main(std::function<void()> task);

}  // namespace quorvel
