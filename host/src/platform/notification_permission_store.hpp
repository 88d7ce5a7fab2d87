#pragma once

#include <string>

#include "notification_permission.hpp"
#include "result.hpp"

namespace quorvel {

// The user's answer about notifications, kept in a small state file
// ("granted" or "denied") in the app's data folder; no file = not asked yet.
class NotificationPermissionStore {
 public:
  explicit NotificationPermissionStore(std::string file) : m_file(std::move(file)) {}

  NotificationPermission load() const;
  Result<void> save(NotificationPermission permission) const;
  const std::string& file() const { return m_file; }

 private:
  std::string m_file;
};

}  // namespace quorvel
