/*
 * Answers two questions with one rule: whether a capture request is granted, and what a permission
 * query reports. A change to the window or page condition in one function has to be made in the
 * other too, or pages would be told something the host does not honour.
 */
#include "media_permission.hpp"

#include "app_origin.hpp"
#include "permission_table.hpp"

namespace quorvel {

CaptureVerdict decide_media_capture(const CaptureRequest& request) {
  const CaptureDevices& devices = request.devices;
  // A request naming no device at all also fails this test and is denied.
  const bool microphone_only = devices.audio && !devices.video && !devices.display;
  const bool from_app_page = is_app_page_uri(request.page_uri) && !request.from_child_frame;
  return microphone_only && request.window == kMainLabel && from_app_page ? CaptureVerdict::kGrant
                                                                          : CaptureVerdict::kDeny;
}

std::optional<MediaPermissionState> media_permission_state(std::string_view name,
                                                           std::string_view window,
                                                           std::string_view origin) {
  if (name == "camera" || name == "display-capture") return MediaPermissionState::kDenied;
  // Empty means "not decided here", which callers must keep apart from a denial.
  if (name != "microphone") return std::nullopt;
  return window == kMainLabel && origin == kAppOrigin ? MediaPermissionState::kGranted
                                                      : MediaPermissionState::kDenied;
}

}  // namespace quorvel
