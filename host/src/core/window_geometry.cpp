#include "window_geometry.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quorvel {
namespace {

// Area shared by two rectangles; 64-bit so far-off saved values cannot overflow.
std::int64_t overlap(const WindowRect& a, const WindowRect& b) {
  const std::int64_t left = std::max<std::int64_t>(a.x, b.x);
  const std::int64_t top = std::max<std::int64_t>(a.y, b.y);
  const std::int64_t right = std::min(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
  const std::int64_t bottom = std::min(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
  if (right <= left || bottom <= top) return 0;
  return (right - left) * (bottom - top);
}

// A display may report a work area of no or negative size; it holds no window.
bool is_usable(const WindowRect& area) { return area.width > 0 && area.height > 0; }

// The work area holding most of `rect`, or none when it overlaps none.
std::optional<WindowRect> best_workarea(const WindowRect& rect,
                                        std::span<const WindowRect> workareas) {
  std::optional<WindowRect> best;
  std::int64_t best_overlap = 0;
  for (const WindowRect& area : workareas) {
    const std::int64_t shared = overlap(rect, area);
    if (shared > best_overlap) {
      best = area;
      best_overlap = shared;
    }
  }
  return best;
}

int clamp_length(int wanted, int minimum, int available) {
  // The minimum wins over a work area too small for it.
  const int largest = available > 0 ? std::min(available, kMaxWindowLength) : kMaxWindowLength;
  return std::max(minimum, std::min(wanted, largest));
}

// Where a window of `length` starts when centred on [start, start + span):
// computed in 64 bits, then kept where the window's far edge is still an int.
int centred(int start, int span, int length) {
  const std::int64_t at = std::int64_t{start} + (std::int64_t{span} - length) / 2;
  return static_cast<int>(std::clamp<std::int64_t>(
      at, std::numeric_limits<int>::min(), std::int64_t{std::numeric_limits<int>::max()} - length));
}

}  // namespace

WindowPlacement place_window(const std::optional<SavedWindowState>& saved,
                             const MonitorLayout& monitors, WindowSize default_size,
                             WindowSize minimum) {
  if (!saved || saved->size.width <= 0 || saved->size.height <= 0) {
    return {.size = default_size, .position = std::nullopt, .maximized = false};
  }

  WindowPlacement placement{
      .size = saved->size, .position = saved->position, .maximized = saved->maximized};
  const bool has_primary = monitors.primary < monitors.workareas.size() &&
                           is_usable(monitors.workareas[monitors.primary]);
  std::optional<WindowRect> area;
  if (placement.position) {
    area = best_workarea(
        {placement.position->x, placement.position->y, saved->size.width, saved->size.height},
        monitors.workareas);
    // Off every monitor: bring it back to the primary one.
    if (!area) placement.position.reset();
  }
  const bool recentre = saved->position.has_value() && !placement.position.has_value();
  if (!area && has_primary) area = monitors.workareas[monitors.primary];

  placement.size = {clamp_length(saved->size.width, minimum.width, area ? area->width : 0),
                    clamp_length(saved->size.height, minimum.height, area ? area->height : 0)};
  if (recentre && area) {
    placement.position = WindowPosition{centred(area->x, area->width, placement.size.width),
                                        centred(area->y, area->height, placement.size.height)};
  }
  return placement;
}

}  // namespace quorvel
