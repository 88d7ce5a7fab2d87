#include "main_dispatch.hpp"

#include <glib.h>

#include "callback_guard.hpp"

namespace quorvel {

void dispatch_to_main(std::function<void()> task) {
  auto* heap_task = new std::function<void()>(std::move(task));
  // Always deferred, even on the main thread, so callers never re-enter.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        guard_callback("main-loop task", [&] { (*static_cast<std::function<void()>*>(data))(); });
        return G_SOURCE_REMOVE;
      },
      heap_task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace quorvel
