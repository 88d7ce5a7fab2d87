/*
 * Finds the monitor a window is on and derives the focus window's corner from it; without a
 * monitor the result stays empty.
 */
#include "focus_window.hpp"

namespace quorvel {

std::optional<MonitorArea> monitor_area_for(GtkWindow* window) {
  GdkDisplay* display =
      window != nullptr ? gtk_widget_get_display(GTK_WIDGET(window)) : gdk_display_get_default();
  if (display == nullptr) return std::nullopt;
  // A widget that is not yet realized has no GdkWindow, so the lookup falls through to the primary
  // monitor.
  GdkWindow* surface = window != nullptr ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
  GdkMonitor* monitor =
      surface != nullptr ? gdk_display_get_monitor_at_window(display, surface) : nullptr;
  if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) return std::nullopt;

  // GDK reports logical pixels; the placement rule works on device pixels.
  GdkRectangle geometry{};
  gdk_monitor_get_geometry(monitor, &geometry);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  // At scale 2, a logical x and width of 1920 each become 3840; focus_window_position divides
  // their sum back to a right edge of 3840.
  return MonitorArea{.x = geometry.x * scale,
                     .y = geometry.y * scale,
                     .width = geometry.width * scale,
                     .height = geometry.height * scale,
                     .scale = scale};
}

std::optional<WindowPosition> focus_window_position_for(GtkWindow* caller) {
  const std::optional<MonitorArea> monitor = monitor_area_for(caller);
  if (!monitor) return std::nullopt;
  return focus_window_position(*monitor);
}

}  // namespace quorvel
