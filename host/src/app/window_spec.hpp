#pragma once

#include <optional>
#include <string>

#include "app_origin.hpp"
#include "window_geometry.hpp"

namespace quorvel {

// What the window manager is told the window is for.
enum class WindowKind {
  kNormal,
  kUtility,  // a small helper window that stays next to the app's work
};

// How to build one window. Sizes are inner sizes in logical pixels. The
// defaults describe an ordinary application window.
struct WindowSpec {
  std::string label;
  std::string title;  // shown while the page has no title of its own
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  std::string start_uri{kStartPageUri};

  bool decorated = true;
  bool resizable = true;
  // No background of its own: the page's transparent parts show the desktop
  // (where a compositor runs).
  bool transparent = false;
  bool keep_above = false;
  bool all_workspaces = false;
  // False: the window does not take the keyboard focus when it appears.
  bool focus_on_map = true;
  bool in_taskbar = true;
  WindowKind kind = WindowKind::kNormal;
  // The top-left corner in logical pixels; empty: the window system places
  // the window.
  std::optional<WindowPosition> position{};
  // Runs in the top frame before the page's own scripts; empty for none.
  std::string start_script{};
  // Media with sound may start without a click (narration moves on to its
  // next part by itself); otherwise only muted media starts on its own.
  bool autoplay_sound = false;
};

inline WindowSpec main_window_spec() {
  return {.label = "main",
          .title = "Quorvel",
          .width = 1280,
          .height = 860,
          .min_width = 360,
          .min_height = 600,
          .autoplay_sound = true};
}

inline constexpr int kFocusWindowWidth = 460;
inline constexpr int kFocusWindowHeight = 64;

// The small always-on-top window that keeps a running focus session in view.
// It shows the same interface as the main window, which renders the focus
// pill when the start-up script marks the page as the focus window. It stays
// out of the taskbar and the pager, so nothing offers to minimise it.
inline WindowSpec focus_window_spec(std::optional<WindowPosition> position) {
  return {.label = "focus",
          .title = "Sessão de foco",
          .width = kFocusWindowWidth,
          .height = kFocusWindowHeight,
          .decorated = false,
          .resizable = false,
          .transparent = true,
          .keep_above = true,
          .all_workspaces = true,
          .focus_on_map = false,
          .in_taskbar = false,
          .kind = WindowKind::kUtility,
          .position = position,
          .start_script = "window.__QUORVEL_WINDOW__ = 'focus';"};
}

}  // namespace quorvel
