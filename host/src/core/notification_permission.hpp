#pragma once

#include <string_view>

namespace quorvel {

// Whether the user allowed desktop notifications; kDefault until asked.
enum class NotificationPermission { kDefault, kGranted, kDenied };

// Reads the stored state ("granted" / "denied", surrounding white space
// allowed); anything else counts as not asked yet.
NotificationPermission parse_notification_permission(std::string_view stored);

std::string_view to_string(NotificationPermission permission);

}  // namespace quorvel
