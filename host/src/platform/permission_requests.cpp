#include "permission_requests.hpp"

#include <string_view>

#include "callback_guard.hpp"

namespace quorvel {

PermissionRequests::PermissionRequests(WebKitWebView* view,
                                       std::function<NotificationPermission()> notifications)
    : m_notifications(std::move(notifications)),
      m_request(connect_signal(view, "permission-request", G_CALLBACK(on_request), this)),
      m_query(connect_signal(view, "query-permission-state", G_CALLBACK(on_query), this)) {}

gboolean PermissionRequests::on_request(WebKitWebView* /*view*/, WebKitPermissionRequest* request,
                                        gpointer self) {
  const bool allow = guard_callback("permission request", false, [&] {
    return WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request) &&
           static_cast<PermissionRequests*>(self)->m_notifications() ==
               NotificationPermission::kGranted;
  });
  if (allow) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

gboolean PermissionRequests::on_query(WebKitWebView* /*view*/, WebKitPermissionStateQuery* query,
                                      gpointer self) {
  // Keeps navigator.permissions in step with Notification.permission.
  const char* name = webkit_permission_state_query_get_name(query);
  if (name == nullptr || std::string_view(name) != "notifications") return FALSE;
  const NotificationPermission stored =
      guard_callback("permission query", NotificationPermission::kDefault,
                     [&] { return static_cast<PermissionRequests*>(self)->m_notifications(); });
  WebKitPermissionState state = WEBKIT_PERMISSION_STATE_PROMPT;
  if (stored == NotificationPermission::kGranted) state = WEBKIT_PERMISSION_STATE_GRANTED;
  if (stored == NotificationPermission::kDenied) state = WEBKIT_PERMISSION_STATE_DENIED;
  webkit_permission_state_query_finish(query, state);
  return TRUE;
}

}  // namespace quorvel
