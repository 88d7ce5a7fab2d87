/*
 * Looks for a render node and for a software-GL override, then keeps the answer for the process.
 */
#include "gpu_rendering.hpp"

#include <glib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace quorvel {
namespace {

bool has_render_node() {
  std::error_code error;
  // With an error code, a missing /dev/dri gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

bool gpu_rendering_available() {
  static const bool available =
      has_render_node() && g_strcmp0(g_getenv("LIBGL_ALWAYS_SOFTWARE"), "1") != 0;
  return available;
}

}  // namespace quorvel
