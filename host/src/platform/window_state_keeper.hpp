#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "signal_connection.hpp"
#include "window_geometry.hpp"
#include "window_state_file.hpp"

namespace quorvel {

// The monitors of `display` as the placement rules see them.
struct MonitorSnapshot {
  std::vector<WindowRect> workareas;
  std::size_t primary = 0;

  MonitorLayout layout() const { return {.workareas = workareas, .primary = primary}; }
};
MonitorSnapshot current_monitors(GdkDisplay* display);

// Whether windows on `display` can know and choose their position (X11 can,
// Wayland cannot).
bool display_has_window_positions(GdkDisplay* display);

// Applies a placement to a window that is not shown yet (its size comes
// through gtk_window_set_default_size, done by its owner).
void apply_placement(GtkWindow* window, const WindowPlacement& placement);

// Follows one window's normal geometry and maximised state while it lives,
// and writes them to the state file when the window goes away (or when this
// keeper does, whichever comes first). A failed write only logs a warning.
class WindowStateKeeper {
 public:
  WindowStateKeeper(GtkWindow* window, std::string label, WindowStateFile file,
                    const WindowPlacement& placement);
  WindowStateKeeper(const WindowStateKeeper&) = delete;
  WindowStateKeeper& operator=(const WindowStateKeeper&) = delete;
  ~WindowStateKeeper();

  const SavedWindowState& state() const { return m_state; }

 private:
  static gboolean on_configure(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  static void on_destroy(GtkWidget* widget, gpointer self);
  void record_normal_geometry(GtkWindow* window);
  void save();

  std::string m_label;
  WindowStateFile m_file;
  bool m_positions = false;
  SavedWindowState m_state;
  bool m_saved = false;
  std::vector<SignalConnection> m_signals;
};

}  // namespace quorvel
