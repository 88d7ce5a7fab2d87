#pragma once

#include <string>
#include <string_view>

#include "result.hpp"

namespace quorvel {

inline constexpr std::string_view kCouldNotShowNotification = "Could not show the notification";

// Why a notification was not shown.
enum class NotifyFailure {
  kNoService,  // nothing on the session bus shows notifications
  kFailed,
};

// Desktop notifications through the freedesktop notification service.
class DesktopNotifier {
 public:
  // `app_name` is what the notification server shows; `desktop_entry` ties
  // notifications to the app's desktop file (the app id).
  DesktopNotifier(const std::string& app_name, std::string desktop_entry);
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;
  ~DesktopNotifier();

  Result<void, NotifyFailure> show(const std::string& title, const std::string& body) const;

 private:
  std::string m_desktop_entry;
  bool m_initialized;
};

}  // namespace quorvel
