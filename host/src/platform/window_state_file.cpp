/*
 * Reads and writes window geometry as GLib key file groups named by window label. Loading is all
 * or nothing within a group: a value that is present but unreadable discards the whole saved
 * state, so callers never get a mix of saved and default values. Saving is a read, change and
 * write of the whole file, because the groups of other windows live in it too. No file contents
 * are kept between calls, so each call sees what is on disk at that moment.
 */
#include "window_state_file.hpp"

#include <glib.h>

#include <cerrno>

#include "gobject_ptr.hpp"

namespace quorvel {
namespace {

using GKeyFilePtr = UniqueHandle<GKeyFile, &g_key_file_free>;

constexpr const char* kWidth = "width";
constexpr const char* kHeight = "height";
constexpr const char* kX = "x";
constexpr const char* kY = "y";
constexpr const char* kMaximized = "maximized";

// GLib returns 0 on failure, which is also a legal coordinate, so only the error tells "x=0" from
// a missing or malformed key.
std::optional<int> read_int(GKeyFile* file, const char* group, const char* key) {
  GError* raw_error = nullptr;
  const gint value = g_key_file_get_integer(file, group, key, &raw_error);
  if (raw_error != nullptr) {
    g_error_free(raw_error);
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<SavedWindowState> WindowStateFile::load(const std::string& label) const {
  GKeyFilePtr file(g_key_file_new());
  GError* raw_error = nullptr;
  if (g_key_file_load_from_file(file.get(), m_path.c_str(), G_KEY_FILE_NONE, &raw_error) == FALSE) {
    const GErrorPtr error(raw_error);
    // A file that does not exist yet is the normal first run and stays silent; other load failures
    // are logged.
    if (!g_error_matches(error.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
      g_message("Ignoring the window state in %s: %s", m_path.c_str(), error->message);
    }
    return std::nullopt;
  }
  const char* group = label.c_str();
  if (g_key_file_has_group(file.get(), group) == FALSE) return std::nullopt;

  const std::optional<int> width = read_int(file.get(), group, kWidth);
  const std::optional<int> height = read_int(file.get(), group, kHeight);
  if (!width || !height) {
    g_message("Ignoring the window state of %s in %s: no readable size", group, m_path.c_str());
    return std::nullopt;
  }
  SavedWindowState state{.size = {*width, *height}, .position = std::nullopt, .maximized = false};

  // A position needs both coordinates; a half or unreadable one is dropped.
  const bool has_x = g_key_file_has_key(file.get(), group, kX, nullptr) != FALSE;
  const bool has_y = g_key_file_has_key(file.get(), group, kY, nullptr) != FALSE;
  // One coordinate is enough to enter here, and then both must be readable. A group with x=40 and
  // no y yields no state at all, size included, while a group with neither key keeps its size and
  // leaves the position empty.
  if (has_x || has_y) {
    const std::optional<int> x = read_int(file.get(), group, kX);
    const std::optional<int> y = read_int(file.get(), group, kY);
    if (!x || !y) {
      g_message("Ignoring the window state of %s in %s: unreadable position", group,
                m_path.c_str());
      return std::nullopt;
    }
    state.position = WindowPosition{*x, *y};
  }

  // An absent flag means not maximized; only a present, unreadable one rejects the state.
  if (g_key_file_has_key(file.get(), group, kMaximized, nullptr) != FALSE) {
    GError* bool_error = nullptr;
    state.maximized = g_key_file_get_boolean(file.get(), group, kMaximized, &bool_error) != FALSE;
    if (bool_error != nullptr) {
      g_error_free(bool_error);
      g_message("Ignoring the window state of %s in %s: unreadable maximized flag", group,
                m_path.c_str());
      return std::nullopt;
    }
  }
  return state;
}

Result<void> WindowStateFile::save(const std::string& label, const SavedWindowState& state) const {
  GKeyFilePtr file(g_key_file_new());
  // Keep the other windows' groups; a missing or corrupt file starts afresh.
  static_cast<void>(
      g_key_file_load_from_file(file.get(), m_path.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr));
  const char* group = label.c_str();
  // Clearing the group first keeps an old x and y from surviving when the new state has no
  // position. It fails harmlessly when the label was never saved.
  static_cast<void>(g_key_file_remove_group(file.get(), group, nullptr));
  g_key_file_set_integer(file.get(), group, kWidth, state.size.width);
  g_key_file_set_integer(file.get(), group, kHeight, state.size.height);
  if (state.position) {
    g_key_file_set_integer(file.get(), group, kX, state.position->x);
    g_key_file_set_integer(file.get(), group, kY, state.position->y);
  }
  g_key_file_set_boolean(file.get(), group, kMaximized, state.maximized ? TRUE : FALSE);

  const GCharPtr folder(g_path_get_dirname(m_path.c_str()));
  // Succeeds when the folder already exists; folders it creates are accessible to the user alone.
  if (g_mkdir_with_parents(folder.get(), 0700) != 0) {
    return Error{std::string("Could not create ") + folder.get() + ": " + g_strerror(errno)};
  }
  gsize length = 0;
  const GCharPtr text(g_key_file_to_data(file.get(), &length, nullptr));
  GError* raw_error = nullptr;
  if (g_file_set_contents(m_path.c_str(), text.get(), static_cast<gssize>(length), &raw_error) ==
      FALSE) {
    const GErrorPtr error(raw_error);
    return Error{error ? error->message : "Could not write " + m_path};
  }
  return {};
}

}  // namespace quorvel
