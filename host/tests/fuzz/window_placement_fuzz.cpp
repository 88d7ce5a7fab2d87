// Where a window opens from its saved state and the monitors the display
// reports; both may hold any numbers (a hand-edited file, an odd display).
//
// Input: a flags byte (bit 0: something saved, bit 1: with a position,
// bit 2: maximised, bits 3-5: how many monitors), the primary's index, the
// saved width, height, x, y, then x, y, width, height per monitor, as
// little-endian 32-bit integers.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "fuzz_support.hpp"
#include "window_geometry.hpp"

namespace {

using quorvel::WindowRect;

constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();

bool usable(const WindowRect& area) { return area.width > 0 && area.height > 0; }

bool overlaps(const WindowRect& a, const WindowRect& b) {
  const auto end = [](int start, int length) { return std::int64_t{start} + length; };
  return std::max<std::int64_t>(a.x, b.x) < std::min(end(a.x, a.width), end(b.x, b.width)) &&
         std::max<std::int64_t>(a.y, b.y) < std::min(end(a.y, a.height), end(b.y, b.height));
}

// Centred on the area within rounding, or pushed against the int limit.
bool centred(int position, int size, int area_start, int area_length) {
  if (position == kIntMin || position == kIntMax - size) return true;
  const std::int64_t offset =
      (2 * std::int64_t{position} + size) - (2 * std::int64_t{area_start} + area_length);
  return offset >= -1 && offset <= 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr quorvel::WindowSize kDefault{1280, 860};
  constexpr quorvel::WindowSize kMinimum{360, 600};
  quorvel_fuzz::InputReader input(data, size);
  const auto flags = input.take<std::uint8_t>();
  const auto primary = input.take<std::uint8_t>();
  quorvel::SavedWindowState state;
  state.size = {input.take<std::int32_t>(), input.take<std::int32_t>()};
  const quorvel::WindowPosition saved_position{input.take<std::int32_t>(),
                                               input.take<std::int32_t>()};
  if ((flags & 2U) != 0) state.position = saved_position;
  state.maximized = (flags & 4U) != 0;
  std::vector<WindowRect> areas((flags >> 3U) & 7U);
  for (WindowRect& area : areas) {
    area = {input.take<std::int32_t>(), input.take<std::int32_t>(), input.take<std::int32_t>(),
            input.take<std::int32_t>()};
  }
  const std::optional<quorvel::SavedWindowState> saved =
      (flags & 1U) != 0 ? std::optional(state) : std::nullopt;

  const quorvel::WindowPlacement placed =
      quorvel::place_window(saved, {.workareas = areas, .primary = primary}, kDefault, kMinimum);

  if (!saved || state.size.width <= 0 || state.size.height <= 0) {
    FUZZ_CHECK(placed.size == kDefault && !placed.position && !placed.maximized);
    return 0;
  }
  FUZZ_CHECK(placed.maximized == state.maximized);
  FUZZ_CHECK(placed.size.width >= kMinimum.width && placed.size.height >= kMinimum.height);
  FUZZ_CHECK(placed.size.width <= quorvel::kMaxWindowLength &&
             placed.size.height <= quorvel::kMaxWindowLength);
  if (!state.position) {
    FUZZ_CHECK(!placed.position);
    return 0;
  }

  const WindowRect window{saved_position.x, saved_position.y, state.size.width, state.size.height};
  bool on_screen = false;
  for (const WindowRect& area : areas) on_screen = on_screen || overlaps(window, area);
  if (on_screen) {
    FUZZ_CHECK(placed.position == state.position);
  } else if (placed.position) {
    // Moved: onto a primary monitor that is really there, centred on it.
    FUZZ_CHECK(primary < areas.size() && usable(areas[primary]));
    const WindowRect& area = areas[primary];
    FUZZ_CHECK(centred(placed.position->x, placed.size.width, area.x, area.width));
    FUZZ_CHECK(centred(placed.position->y, placed.size.height, area.y, area.height));
    FUZZ_CHECK(std::int64_t{placed.position->x} + placed.size.width <= kIntMax);
    FUZZ_CHECK(std::int64_t{placed.position->y} + placed.size.height <= kIntMax);
  } else {
    // Left to the window manager only when there is no monitor to centre on.
    FUZZ_CHECK(primary >= areas.size() || !usable(areas[primary]));
  }
  return 0;
}
