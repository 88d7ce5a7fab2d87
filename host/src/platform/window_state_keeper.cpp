/*
 * Bridges GTK windows and the saved window state: it describes the monitors, applies a placement,
 * then tracks the window through its signals. Configure and state events update the state in
 * memory, and the disk is touched only once, on destroy or in the destructor. Size and position
 * are recorded only while the window is in its normal state, whereas the maximized flag is
 * followed separately.
 */
#include "window_state_keeper.hpp"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "callback_guard.hpp"

namespace quorvel {
namespace {

// States whose size and position are not the window's own: the window
// returns to its normal geometry when it leaves them.
constexpr int kNotNormal = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN |
                           GDK_WINDOW_STATE_TILED | GDK_WINDOW_STATE_ICONIFIED;

}  // namespace

MonitorSnapshot current_monitors(GdkDisplay* display) {
  MonitorSnapshot snapshot;
  if (display == nullptr) return snapshot;
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    // Skipped monitors make GDK's index differ from the index in workareas.
    if (monitor == nullptr) continue;
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    // Taken before the push, the size is the index this monitor is about to get: if monitor 0 is
    // skipped and monitor 1 is primary, primary becomes 0. It also stays 0 when GDK reports no
    // primary, or when the list is empty, so check workareas before indexing.
    if (monitor == primary) snapshot.primary = snapshot.workareas.size();
    snapshot.workareas.push_back({area.x, area.y, area.width, area.height});
  }
  return snapshot;
}

bool display_has_window_positions(GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
  return display != nullptr && GDK_IS_X11_DISPLAY(display);
#else
  static_cast<void>(display);
  return false;
#endif
}

void apply_placement(GtkWindow* window, const WindowPlacement& placement) {
  if (placement.position) gtk_window_move(window, placement.position->x, placement.position->y);
  if (placement.maximized) gtk_window_maximize(window);
}

// The state starts from the placement, so a window closed before any event still saves sensible
// values. The initializer of m_state reads m_positions, which must therefore stay declared before
// it.
WindowStateKeeper::WindowStateKeeper(GtkWindow* window, std::string label, WindowStateFile file,
                                     const WindowPlacement& placement)
    : m_label(std::move(label)),
      m_file(std::move(file)),
      m_positions(display_has_window_positions(gtk_widget_get_display(GTK_WIDGET(window)))),
      m_state{.size = placement.size,
              .position = m_positions ? placement.position : std::nullopt,
              .maximized = placement.maximized} {
  m_signals.push_back(connect_signal(window, "configure-event", G_CALLBACK(on_configure), this));
  m_signals.push_back(
      connect_signal(window, "window-state-event", G_CALLBACK(on_window_state), this));
  m_signals.push_back(connect_signal(window, "destroy", G_CALLBACK(on_destroy), this));
}

WindowStateKeeper::~WindowStateKeeper() {
  // Disconnect first, so no handler can reach a keeper that is being destroyed.
  m_signals.clear();
  save();
}

void WindowStateKeeper::record_normal_geometry(GtkWindow* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  // There is no GDK window before realization. When a 1100x760 window is maximized, events in that
  // state stop here, so the file keeps 1100x760 beside maximized=true.
  if (gdk_window == nullptr || (gdk_window_get_state(gdk_window) & kNotNormal) != 0) return;
  gtk_window_get_size(window, &m_state.size.width, &m_state.size.height);
  if (m_positions) {
    WindowPosition position;
    gtk_window_get_position(window, &position.x, &position.y);
    m_state.position = position;
  }
}

gboolean WindowStateKeeper::on_configure(GtkWidget* widget, GdkEvent* /*event*/, gpointer self) {
  guard_callback("window configured", [&] {
    static_cast<WindowStateKeeper*>(self)->record_normal_geometry(GTK_WINDOW(widget));
  });
  // FALSE lets the remaining handlers, GTK's own included, see the event.
  return FALSE;
}

gboolean WindowStateKeeper::on_window_state(GtkWidget* widget, GdkEventWindowState* event,
                                            gpointer self) {
  guard_callback("window state changed", [&] {
    auto* keeper = static_cast<WindowStateKeeper*>(self);
    // Iconifying says nothing about how the window comes back.
    if ((event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) != 0) {
      keeper->m_state.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    }
    keeper->record_normal_geometry(GTK_WINDOW(widget));
  });
  return FALSE;
}

void WindowStateKeeper::on_destroy(GtkWidget* /*widget*/, gpointer self) {
  guard_callback("window destroyed", [&] { static_cast<WindowStateKeeper*>(self)->save(); });
}

void WindowStateKeeper::save() {
  if (m_saved) return;
  // Set before writing, so a failed write is not tried again when the destructor follows the
  // destroy signal.
  m_saved = true;
  const Result<void> saved = m_file.save(m_label, m_state);
  if (!saved) {
    g_warning("Could not remember the %s window's size and position: %s", m_label.c_str(),
              saved.error().message.c_str());
  }
}

}  // namespace quorvel
