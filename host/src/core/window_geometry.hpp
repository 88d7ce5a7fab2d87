#pragma once

#include <optional>
#include <span>

namespace quorvel {

// Logical pixels, in the desktop's coordinate space (monitors and window
// positions share it).
struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const WindowRect&) const = default;
};

struct WindowSize {
  int width = 0;
  int height = 0;

  bool operator==(const WindowSize&) const = default;
};

struct WindowPosition {
  int x = 0;
  int y = 0;

  bool operator==(const WindowPosition&) const = default;
};

// What is remembered of a window between runs: its normal (not maximised)
// size and position, and whether it was maximised. The position is absent
// where the desktop does not let a window know it (Wayland).
struct SavedWindowState {
  WindowSize size;
  std::optional<WindowPosition> position;
  bool maximized = false;

  bool operator==(const SavedWindowState&) const = default;
};

// Where and how big a window opens. Without a position the window manager
// places it.
struct WindowPlacement {
  WindowSize size;
  std::optional<WindowPosition> position;
  bool maximized = false;

  bool operator==(const WindowPlacement&) const = default;
};

// The monitors present: their work areas (the part panels leave free), and
// which one is primary.
struct MonitorLayout {
  std::span<const WindowRect> workareas;
  std::size_t primary = 0;
};

// The largest width or height a window opens with, far beyond any display:
// a saved size is never passed on as it is, even with no monitor to fit.
inline constexpr int kMaxWindowLength = 16384;

// Where a window opens given what was saved (if anything):
// - nothing saved, or a saved size that is not positive: the default size,
//   placed by the window manager;
// - the size never goes below `minimum`, and never beyond the work area of
//   the monitor the window lands on (unless that area is below the minimum)
//   or kMaxWindowLength;
// - a saved position is kept while the window's rectangle overlaps some
//   monitor's work area; otherwise the window is centred on the primary one,
//   or left to the window manager when the primary's work area is empty or
//   negative (a display reporting nonsense counts as no display).
WindowPlacement place_window(const std::optional<SavedWindowState>& saved,
                             const MonitorLayout& monitors, WindowSize default_size,
                             WindowSize minimum);

}  // namespace quorvel
