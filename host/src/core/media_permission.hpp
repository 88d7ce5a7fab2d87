#pragma once

#include <optional>
#include <string_view>

namespace quorvel {

// The capture devices a page's getUserMedia / getDisplayMedia call asks for.
struct CaptureDevices {
  bool audio = false;
  bool video = false;
  bool display = false;  // the screen or a window
};

// One request for capture devices, as the host sees it.
struct CaptureRequest {
  CaptureDevices devices;
  std::string_view window;    // the label of the window whose view asks
  std::string_view page_uri;  // the top-level document that view shows
  bool from_child_frame = false;
};

enum class CaptureVerdict { kGrant, kDeny };

// Only dictation records, and only in the main window: a request for the
// microphone alone, from the app's own top-level page in that window, is
// granted without asking. Cameras, screen capture, audio with video, the
// focus window, any other page and child frames are refused.
CaptureVerdict decide_media_capture(const CaptureRequest& request);

enum class MediaPermissionState { kGranted, kDenied };

// What navigator.permissions answers for `name` when a page of `origin` in
// `window` asks, kept in step with decide_media_capture(): "microphone" is
// granted to the app's origin in the main window and denied elsewhere,
// "camera" and "display-capture" are always denied. Empty for every other
// name (those are answered elsewhere, or left to the engine).
std::optional<MediaPermissionState> media_permission_state(std::string_view name,
                                                           std::string_view window,
                                                           std::string_view origin);

}  // namespace quorvel
