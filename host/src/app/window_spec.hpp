#pragma once

#include <string>

#include "app_origin.hpp"

namespace quorvel {

// How to build one window. Sizes are inner sizes in logical pixels.
struct WindowSpec {
  std::string label;
  std::string title;  // shown while the page has no title of its own
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  std::string start_uri{kStartPageUri};
};

inline WindowSpec main_window_spec() {
  return {.label = "main",
          .title = "Quorvel",
          .width = 1280,
          .height = 860,
          .min_width = 360,
          .min_height = 600};
}

}  // namespace quorvel
