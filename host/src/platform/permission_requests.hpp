#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "notification_permission.hpp"
#include "signal_connection.hpp"

namespace quorvel {

// Answers the engine's permission requests for one window's view:
// notifications follow the user's stored answer; the microphone is granted
// as the capture rule says (dictation in the main window); everything else
// (camera, screen, location...) is denied.
class PermissionRequests {
 public:
  PermissionRequests(WebKitWebView* view, std::string window_label,
                     std::function<NotificationPermission()> notifications);
  PermissionRequests(const PermissionRequests&) = delete;
  PermissionRequests& operator=(const PermissionRequests&) = delete;
  ~PermissionRequests() = default;

 private:
  static gboolean on_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self);
  static gboolean on_query(WebKitWebView* view, WebKitPermissionStateQuery* query, gpointer self);
  bool allows(WebKitWebView* view, WebKitPermissionRequest* request) const;

  std::string m_window_label;
  std::function<NotificationPermission()> m_notifications;
  SignalConnection m_request;
  SignalConnection m_query;
};

}  // namespace quorvel
