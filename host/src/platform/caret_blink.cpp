/*
 * A one-shot timer and the user's input take turns driving gtk-cursor-blink. Construction records
 * whether the desktop blinks at all and starts the countdown; each watched press restarts it,
 * first turning blinking back on if the timeout had turned it off. m_held_steady marks that the
 * FALSE in the setting was written here, and only then is TRUE written back. Handlers and timer
 * hold a bare `this`, so the connections from watch() must end before this object does.
 */
#include "caret_blink.hpp"

#include <utility>

#include "callback_guard.hpp"

namespace quorvel {

CaretBlinkLimit::CaretBlinkLimit(GtkSettings* settings)
    : m_settings(GObjectPtr<GtkSettings>::ref(settings)) {
  gboolean blinks = FALSE;
  g_object_get(settings, "gtk-cursor-blink", &blinks, nullptr);
  m_desktop_blinks = blinks != FALSE;
  restart_timer();
}

CaretBlinkLimit::~CaretBlinkLimit() {
  if (m_timer != 0) g_source_remove(m_timer);
  if (m_held_steady) g_object_set(m_settings.get(), "gtk-cursor-blink", TRUE, nullptr);
}

std::vector<SignalConnection> CaretBlinkLimit::watch(GtkWidget* view) {
  std::vector<SignalConnection> connections;
  for (const char* signal : {"key-press-event", "button-press-event"}) {
    connections.push_back(connect_signal(view, signal, G_CALLBACK(on_input), this));
  }
  return connections;
}

gboolean CaretBlinkLimit::on_input(GtkWidget* /*view*/, GdkEvent* /*event*/, gpointer self) {
  guard_callback("caret blink input", [&] {
    auto* limit = static_cast<CaretBlinkLimit*>(self);
    if (limit->m_held_steady) {
      limit->m_held_steady = false;
      g_object_set(limit->m_settings.get(), "gtk-cursor-blink", TRUE, nullptr);
    }
    limit->restart_timer();
  });
  // The page still gets the event.
  return FALSE;
}

gboolean CaretBlinkLimit::on_timeout(gpointer self) {
  auto* limit = static_cast<CaretBlinkLimit*>(self);
  // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten first; a later
  // restart_timer() would otherwise try to remove a dead source.
  limit->m_timer = 0;
  guard_callback("caret blink timeout", [&] {
    limit->m_held_steady = true;
    g_object_set(limit->m_settings.get(), "gtk-cursor-blink", FALSE, nullptr);
  });
  return G_SOURCE_REMOVE;
}

void CaretBlinkLimit::restart_timer() {
  // The id is zeroed here because the early returns below start no new timer.
  if (m_timer != 0) g_source_remove(std::exchange(m_timer, 0U));
  if (!m_desktop_blinks) return;
  // Read each time: the desktop may change it while the app runs.
  gint seconds = 0;
  g_object_get(m_settings.get(), "gtk-cursor-blink-timeout", &seconds, nullptr);
  // GTK's "never stop" is G_MAXINT.
  if (seconds <= 0 || seconds == G_MAXINT) return;
  m_timer = g_timeout_add_seconds(static_cast<guint>(seconds), on_timeout, this);
}

}  // namespace quorvel
