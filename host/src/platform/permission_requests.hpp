#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "notification_permission.hpp"
#include "signal_connection.hpp"

namespace quorvel {

// Answers the engine's permission requests for one view: notifications
// follow the user's stored answer; everything else (microphone, camera,
// location...) is denied.
class PermissionRequests {
 public:
  PermissionRequests(WebKitWebView* view, std::function<NotificationPermission()> notifications);
  PermissionRequests(const PermissionRequests&) = delete;
  PermissionRequests& operator=(const PermissionRequests&) = delete;
  ~PermissionRequests() = default;

 private:
  static gboolean on_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self);
  static gboolean on_query(WebKitWebView* view, WebKitPermissionStateQuery* query, gpointer self);

  std::function<NotificationPermission()> m_notifications;
  SignalConnection m_request;
  SignalConnection m_query;
};

}  // namespace quorvel
