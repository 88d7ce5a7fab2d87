#include "permission_requests.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "callback_guard.hpp"
#include "media_permission.hpp"

namespace quorvel {
namespace {

WebKitPermissionState notification_state(NotificationPermission stored) {
  if (stored == NotificationPermission::kGranted) return WEBKIT_PERMISSION_STATE_GRANTED;
  if (stored == NotificationPermission::kDenied) return WEBKIT_PERMISSION_STATE_DENIED;
  return WEBKIT_PERMISSION_STATE_PROMPT;
}

std::string origin_text(WebKitSecurityOrigin* origin) {
  if (origin == nullptr) return {};
  gchar* text = webkit_security_origin_to_string(origin);
  std::string copy = text != nullptr ? text : "";
  g_free(text);
  return copy;
}

}  // namespace

PermissionRequests::PermissionRequests(WebKitWebView* view, std::string window_label,
                                       std::function<NotificationPermission()> notifications)
    : m_window_label(std::move(window_label)),
      m_notifications(std::move(notifications)),
      m_request(connect_signal(view, "permission-request", G_CALLBACK(on_request), this)),
      m_query(connect_signal(view, "query-permission-state", G_CALLBACK(on_query), this)) {}

bool PermissionRequests::allows(WebKitWebView* view, WebKitPermissionRequest* request) const {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
    return m_notifications() == NotificationPermission::kGranted;
  }
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    const char* page = webkit_web_view_get_uri(view);
    // The engine names neither the asking frame nor its origin. A frame of
    // another origin never gets this far: the microphone's default
    // permissions policy refuses it in the page unless the page delegates
    // it with an `allow` attribute, which the interface never sets. A frame
    // of the app's own origin can script its parent anyway.
    const CaptureRequest capture{
        .devices = {.audio = webkit_user_media_permission_is_for_audio_device(media) != FALSE,
                    .video = webkit_user_media_permission_is_for_video_device(media) != FALSE,
                    .display = webkit_user_media_permission_is_for_display_device(media) != FALSE},
        .window = m_window_label,
        .page_uri = page != nullptr ? page : "",
        .from_child_frame = false};
    return decide_media_capture(capture) == CaptureVerdict::kGrant;
  }
  return false;
}

gboolean PermissionRequests::on_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                        gpointer self) {
  const bool allow = guard_callback("permission request", false, [&] {
    return static_cast<const PermissionRequests*>(self)->allows(view, request);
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
  // Keeps navigator.permissions in step with Notification.permission and
  // with what a capture request would be answered. The engine also asks
  // this itself before each getUserMedia request.
  const std::optional<WebKitPermissionState> state = guard_callback(
      "permission query", std::optional<WebKitPermissionState>{},
      [&]() -> std::optional<WebKitPermissionState> {
        const auto* requests = static_cast<const PermissionRequests*>(self);
        const char* name = webkit_permission_state_query_get_name(query);
        if (name == nullptr) return std::nullopt;
        if (std::string_view(name) == "notifications") {
          return notification_state(requests->m_notifications());
        }
        const std::optional<MediaPermissionState> media = media_permission_state(
            name, requests->m_window_label,
            origin_text(webkit_permission_state_query_get_security_origin(query)));
        if (!media) return std::nullopt;
        return *media == MediaPermissionState::kGranted ? WEBKIT_PERMISSION_STATE_GRANTED
                                                        : WEBKIT_PERMISSION_STATE_DENIED;
      });
  if (!state) return FALSE;
  webkit_permission_state_query_finish(query, *state);
  return TRUE;
}

}  // namespace quorvel
