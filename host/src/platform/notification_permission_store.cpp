/*
 * Keeps the permission as text in one file, going to disk on each call with no cached copy. A
 * failed load turns into a default value, while a failed save is reported to the caller.
 */
#include "notification_permission_store.hpp"

#include <glib.h>

#include "gobject_ptr.hpp"

namespace quorvel {

NotificationPermission NotificationPermissionStore::load() const {
  gchar* contents = nullptr;
  gsize length = 0;
  // Any read failure, not just a missing file, counts as not asked yet.
  if (g_file_get_contents(m_file.c_str(), &contents, &length, nullptr) == FALSE) {
    return NotificationPermission::kDefault;
  }
  // Frees the buffer on return, after the parse has read it through a view.
  GCharPtr owned(contents);
  return parse_notification_permission(std::string_view(contents, length));
}

Result<void> NotificationPermissionStore::save(NotificationPermission permission) const {
  const std::string text(to_string(permission));
  GError* raw_error = nullptr;
  // Written to a temporary file and renamed, so a crash never leaves half a value.
  if (g_file_set_contents(m_file.c_str(), text.c_str(), static_cast<gssize>(text.size()),
                          &raw_error) == FALSE) {
    GErrorPtr error(raw_error);
    return Error{error ? error->message : "Could not save the notification permission"};
  }
  return {};
}

}  // namespace quorvel
