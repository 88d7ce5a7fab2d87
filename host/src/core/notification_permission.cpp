/*
 * Converts the permission between its stored text and the enum. to_string writes the same words
 * the parser recognises, and its "default" reads back as kDefault through the parser's last
 * return.
 */
#include "notification_permission.hpp"

namespace quorvel {

NotificationPermission parse_notification_permission(std::string_view stored) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = stored.find_first_not_of(kSpace);
  // Empty or blank text must end here, because substr() throws when it starts at npos.
  if (first == std::string_view::npos) return NotificationPermission::kDefault;
  stored = stored.substr(first, stored.find_last_not_of(kSpace) - first + 1);
  if (stored == "granted") return NotificationPermission::kGranted;
  if (stored == "denied") return NotificationPermission::kDenied;
  return NotificationPermission::kDefault;
}

std::string_view to_string(NotificationPermission permission) {
  switch (permission) {
    case NotificationPermission::kGranted:
      return "granted";
    case NotificationPermission::kDenied:
      return "denied";
    case NotificationPermission::kDefault:
      break;
  }
  return "default";
}

}  // namespace quorvel
