/*
 * Pins down who may capture sound or pictures, from two sides: the verdict on an actual capture
 * request, and the state reported when a permission is queried by name. A request carries device
 * flags and a full page URI, whereas a query carries a permission name and a bare origin. Each
 * denied request differs from the first granted one in a single field, so a failing case points at
 * the condition that no longer holds.
 */
#include "media_permission.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "case_name.hpp"

namespace {

using quorvel::CaptureDevices;
using quorvel::CaptureRequest;
using quorvel::CaptureVerdict;
using quorvel::MediaPermissionState;

// Only the audio flag is named. The other flags take their defaults, and the granted cases rely on
// those being off.
constexpr CaptureDevices kMicrophone{.audio = true};
constexpr const char* kAppPage = "quorvel://localhost/index.html";

struct CaptureCase {
  const char* name;
  CaptureRequest request;
  CaptureVerdict expected;
};

class MediaCapture : public testing::TestWithParam<CaptureCase> {};

// from_child_frame is set in one case only; the others leave it at its default, which has to mean
// a request from the page itself for the two grants to hold.
TEST_P(MediaCapture, GrantsOnlyTheMicrophoneToTheMainWindowsOwnPage) {
  EXPECT_EQ(quorvel::decide_media_capture(GetParam().request), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, MediaCapture,
    testing::Values(
        CaptureCase{"microphone_from_the_main_page",
                    {.devices = kMicrophone, .window = "main", .page_uri = kAppPage},
                    CaptureVerdict::kGrant},
        CaptureCase{"microphone_on_another_app_route",
                    {.devices = kMicrophone, .window = "main", .page_uri = "quorvel://localhost/"},
                    CaptureVerdict::kGrant},
        // What is asked for.
        CaptureCase{"camera",
                    {.devices = {.video = true}, .window = "main", .page_uri = kAppPage},
                    CaptureVerdict::kDeny},
        CaptureCase{
            "microphone_with_camera",
            {.devices = {.audio = true, .video = true}, .window = "main", .page_uri = kAppPage},
            CaptureVerdict::kDeny},
        CaptureCase{"screen",
                    {.devices = {.display = true}, .window = "main", .page_uri = kAppPage},
                    CaptureVerdict::kDeny},
        CaptureCase{
            "screen_with_its_sound",
            {.devices = {.audio = true, .display = true}, .window = "main", .page_uri = kAppPage},
            CaptureVerdict::kDeny},
        CaptureCase{"nothing",
                    {.devices = {}, .window = "main", .page_uri = kAppPage},
                    CaptureVerdict::kDeny},
        // Who asks.
        CaptureCase{"focus_window",
                    {.devices = kMicrophone, .window = "focus", .page_uri = kAppPage},
                    CaptureVerdict::kDeny},
        CaptureCase{"unknown_window",
                    {.devices = kMicrophone, .window = "", .page_uri = kAppPage},
                    CaptureVerdict::kDeny},
        CaptureCase{"child_frame",
                    {.devices = kMicrophone,
                     .window = "main",
                     .page_uri = kAppPage,
                     .from_child_frame = true},
                    CaptureVerdict::kDeny},
        CaptureCase{"blank_page",
                    {.devices = kMicrophone, .window = "main", .page_uri = "about:blank"},
                    CaptureVerdict::kDeny},
        CaptureCase{"no_page_yet",
                    {.devices = kMicrophone, .window = "main", .page_uri = ""},
                    CaptureVerdict::kDeny},
        CaptureCase{
            "web_page",
            {.devices = kMicrophone, .window = "main", .page_uri = "https://localhost/index.html"},
            CaptureVerdict::kDeny},
        CaptureCase{"another_host_on_the_app_scheme",
                    {.devices = kMicrophone,
                     .window = "main",
                     .page_uri = "quorvel://localhost.example/index.html"},
                    CaptureVerdict::kDeny},
        CaptureCase{"app_origin_without_a_path",
                    {.devices = kMicrophone, .window = "main", .page_uri = "quorvel://localhost"},
                    CaptureVerdict::kDeny}),
    quorvel_test::CaseName());

TEST(MediaPermissionState, AgreesWithTheCaptureRule) {
  struct Case {
    const char* name;
    const char* window;
    const char* origin;
    // Empty means that the function has no answer for this permission name, which is not the same
    // as a denial.
    std::optional<MediaPermissionState> expected;
  };
  constexpr auto kGranted = MediaPermissionState::kGranted;
  constexpr auto kDenied = MediaPermissionState::kDenied;
  for (const Case& c : {
           Case{"microphone", "main", "quorvel://localhost", kGranted},
           Case{"microphone", "focus", "quorvel://localhost", kDenied},
           Case{"microphone", "main", "null", kDenied},
           Case{"microphone", "main", "quorvel://other", kDenied},
           Case{"microphone", "main", "http://127.0.0.1:8787", kDenied},
           Case{"camera", "main", "quorvel://localhost", kDenied},
           Case{"display-capture", "main", "quorvel://localhost", kDenied},
           // Not a capture device: answered elsewhere.
           Case{"notifications", "main", "quorvel://localhost", std::nullopt},
           Case{"geolocation", "main", "quorvel://localhost", std::nullopt},
       }) {
    // Comparing optionals checks presence as well as state, so an empty result doesn't pass for
    // kDenied. The message spells out the inputs because all rows share one test and have no names
    // of their own in the report.
    EXPECT_EQ(quorvel::media_permission_state(c.name, c.window, c.origin), c.expected)
        << c.name << " in " << c.window << " from " << c.origin;
  }
}

}  // namespace
