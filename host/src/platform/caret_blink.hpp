#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "gobject_ptr.hpp"
#include "signal_connection.hpp"

namespace quorvel {

// WebKit blinks the caret of a focused text field for as long as the field
// keeps the focus: the page repaints twice a second even when nobody types
// (the sign-in page's e-mail field has the focus from the start). GTK's own
// text fields stop blinking after the desktop's gtk-cursor-blink-timeout
// seconds without input; this applies that rule to the web views, through
// the setting WebKit follows while it runs (gtk-cursor-blink). The caret
// stays shown, steady, and blinks again at the next key or button press.
// One per process: GTK's settings are the process's.
class CaretBlinkLimit {
 public:
  explicit CaretBlinkLimit(GtkSettings* settings);
  CaretBlinkLimit(const CaretBlinkLimit&) = delete;
  CaretBlinkLimit& operator=(const CaretBlinkLimit&) = delete;
  // Leaves blinking as the desktop has it.
  ~CaretBlinkLimit();

  // Counts key and button presses in `view` as input. The connections end
  // with the returned holders (or the view).
  std::vector<SignalConnection> watch(GtkWidget* view);

 private:
  static gboolean on_input(GtkWidget* view, GdkEvent* event, gpointer self);
  static gboolean on_timeout(gpointer self);
  void restart_timer();

  GObjectPtr<GtkSettings> m_settings;
  // Whether the desktop wants a blinking caret at all.
  bool m_desktop_blinks = false;
  guint m_timer = 0;
  bool m_held_steady = false;
};

}  // namespace quorvel
