#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "window_spec.hpp"

namespace quorvel {

// A monitor's rectangle in device pixels and its scale factor (device
// pixels per logical pixel).
struct MonitorArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int scale = 1;
};

// The focus window's corner on `monitor`: at its top right, 16 logical
// pixels in from the right edge and 12 down from the top.
constexpr WindowPosition focus_window_position(const MonitorArea& monitor) {
  constexpr int kRightMargin = 16;
  constexpr int kTopMargin = 12;
  const int scale = monitor.scale > 0 ? monitor.scale : 1;
  return {.x = (monitor.x + monitor.width) / scale - kFocusWindowWidth - kRightMargin,
          .y = monitor.y / scale + kTopMargin};
}

// The monitor showing `window`, else the primary monitor; nothing when the
// display names neither.
std::optional<MonitorArea> monitor_area_for(GtkWindow* window);

// Where the focus window opens when `caller` asks for it; empty leaves the
// choice to the window system.
std::optional<WindowPosition> focus_window_position_for(GtkWindow* caller);

}  // namespace quorvel
