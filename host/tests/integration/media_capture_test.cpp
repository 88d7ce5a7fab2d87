// Who may record: real getUserMedia calls in real views, answered by the
// host. The engine's stand-in capture devices (a microphone and a camera)
// are turned on in each view, so a refusal is the host's and not a missing
// device.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <vector>

#include "../unit/case_name.hpp"
#include "app_harness.hpp"

namespace quorvel_test {
namespace {

struct SeenRequest {
  WebKitWebView* view;
  bool audio;
  bool video;
  bool display;
};

// Every capture request the host is asked to answer, seen through an
// emission hook (the host's handler stops the signal, so a later handler
// would never run).
class CaptureRequests {
 public:
  CaptureRequests()
      // The view's signals exist once its class does.
      : m_class(g_type_class_ref(WEBKIT_TYPE_WEB_VIEW)),
        m_signal(g_signal_lookup("permission-request", WEBKIT_TYPE_WEB_VIEW)),
        m_hook(
            g_signal_add_emission_hook(m_signal, 0, &CaptureRequests::seen_hook, this, nullptr)) {}
  CaptureRequests(const CaptureRequests&) = delete;
  CaptureRequests& operator=(const CaptureRequests&) = delete;
  ~CaptureRequests() {
    g_signal_remove_emission_hook(m_signal, m_hook);
    g_type_class_unref(m_class);
  }

  const std::vector<SeenRequest>& seen() const { return m_seen; }

 private:
  static gboolean seen_hook(GSignalInvocationHint* /*hint*/, guint count, const GValue* values,
                            gpointer self) {
    if (count < 2) return TRUE;
    auto* request = g_value_get_object(&values[1]);
    if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return TRUE;
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    static_cast<CaptureRequests*>(self)->m_seen.push_back(
        {WEBKIT_WEB_VIEW(g_value_get_object(&values[0])),
         webkit_user_media_permission_is_for_audio_device(media) != FALSE,
         webkit_user_media_permission_is_for_video_device(media) != FALSE,
         webkit_user_media_permission_is_for_display_device(media) != FALSE});
    return TRUE;
  }

  gpointer m_class;
  guint m_signal;
  gulong m_hook;
  std::vector<SeenRequest> m_seen;
};

void use_stand_in_devices(WebKitWebView* view) {
  webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(view), TRUE);
}

struct CaptureCase {
  const char* name;
  const char* window;       // "main", or "focus" opened by the test
  const char* where;        // "page", or the kind of child frame that asks
  const char* constraints;  // for the page: what it asks for (JSON)
  const char* answer;       // what the page is told
  // The request the host saw, if the engine passed one on.
  std::optional<SeenRequest> host_saw;
};

class CaptureAnswers : public testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureAnswers, FollowTheCaptureRule) {
  const CaptureCase& c = GetParam();
  AppHarness harness;
  CaptureRequests requests;
  const auto result = harness.run([&] {
    WebKitWebView* view =
        std::string(c.window) == "main" ? harness.view("main") : harness.open_window(c.window);
    ASSERT_NE(view, nullptr);
    use_stand_in_devices(view);
    // The engine hands a capture request only to a view that has the focus.
    gtk_window_present(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))));
    gtk_widget_grab_focus(GTK_WIDGET(view));
    pump_for(200ms);

    const std::string where = c.where;
    const auto answer = where == "page"
                            ? harness.js(view, std::string("return await window.harness.capture(") +
                                                   c.constraints + ");")
                            : harness.js(view, "return await window.harness.captureInFrame(" +
                                                   nlohmann::json(where).dump() + ");");
    ASSERT_TRUE(answer.ok()) << answer.error().message;
    EXPECT_EQ(*answer, nlohmann::json(c.answer));

    if (!c.host_saw) {
      EXPECT_TRUE(requests.seen().empty()) << "the engine passed the request on to the host";
      return;
    }
    ASSERT_EQ(requests.seen().size(), 1U);
    const SeenRequest& seen = requests.seen().front();
    EXPECT_EQ(seen.view, view) << "asked from another view";
    EXPECT_EQ(seen.audio, c.host_saw->audio);
    EXPECT_EQ(seen.video, c.host_saw->video);
    EXPECT_EQ(seen.display, c.host_saw->display);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

constexpr SeenRequest kAudio{nullptr, true, false, false};

INSTANTIATE_TEST_SUITE_P(
    Requests, CaptureAnswers,
    testing::Values(CaptureCase{"microphone_from_the_main_page", "main", "page", "{audio: true}",
                                "granted audio", kAudio},
                    CaptureCase{"camera", "main", "page", "{video: true}", "NotAllowedError",
                                SeenRequest{nullptr, false, true, false}},
                    CaptureCase{"microphone_with_camera", "main", "page",
                                "{audio: true, video: true}", "NotAllowedError",
                                SeenRequest{nullptr, true, true, false}},
                    CaptureCase{"screen", "main", "page", "{display: true}", "NotAllowedError",
                                SeenRequest{nullptr, false, false, true}},
                    CaptureCase{"microphone_from_the_focus_window", "focus", "page",
                                "{audio: true}", "NotAllowedError", kAudio},
                    // A frame of another origin (here an opaque one) is refused by the
                    // engine's permissions policy before the host is asked.
                    CaptureCase{"microphone_from_a_frame_of_another_origin", "main",
                                "sandboxed-srcdoc", "", "NotAllowedError", std::nullopt},
                    // A frame of the app's own origin is the app's own code: it could
                    // call its parent's getUserMedia just as well.
                    CaptureCase{"microphone_from_a_frame_of_the_apps_origin", "main",
                                "same-origin-page", "", "granted audio", kAudio}),
    CaseName());

TEST(CapturePermissionState, AgreesWithTheAnswers) {
  AppHarness harness;
  const auto result = harness.run([&] {
    const std::string query = "return (await navigator.permissions.query({name: NAME})).state;";
    const auto state = [&](WebKitWebView* view, const std::string& name) {
      std::string body = query;
      body.replace(body.find("NAME"), 4, nlohmann::json(name).dump());
      const auto answer = harness.js(view, body);
      return answer.ok() ? answer->dump() : answer.error().message;
    };
    // The host answers "denied" where it refuses; the engine shows pages a
    // refused camera or microphone as "prompt", so a denial is no mark to
    // fingerprint them by.
    WebKitWebView* main = harness.view("main");
    EXPECT_EQ(state(main, "microphone"), R"("granted")");
    EXPECT_EQ(state(main, "camera"), R"("prompt")");
    WebKitWebView* focus = harness.open_window("focus");
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(state(focus, "microphone"), R"("prompt")");
    EXPECT_EQ(state(focus, "camera"), R"("prompt")");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// Dictation records MP4 audio: the engine's recorder needs an AAC encoder
// installed next to it.
TEST(Recording, MainPageRecordsMp4Audio) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    use_stand_in_devices(main);
    const auto recording = harness.js(main, R"(
      const stream = await navigator.mediaDevices.getUserMedia({ audio: true });
      const supported = ["audio/webm;codecs=opus", "audio/mp4", "audio/ogg;codecs=opus"]
          .filter((type) => MediaRecorder.isTypeSupported(type));
      const recorder = new MediaRecorder(stream, { mimeType: "audio/mp4" });
      const chunks = [];
      recorder.ondataavailable = (event) => chunks.push(event.data);
      const stopped = new Promise((resolve) => { recorder.onstop = resolve; });
      recorder.start(200);
      await new Promise((resolve) => setTimeout(resolve, 1200));
      recorder.stop();
      await stopped;
      stream.getTracks().forEach((track) => track.stop());
      const blob = new Blob(chunks);
      return { supported, type: chunks[0]?.type ?? "", bytes: blob.size };)");
    ASSERT_TRUE(recording.ok()) << recording.error().message;
    EXPECT_EQ((*recording)["supported"], nlohmann::json::array({"audio/mp4"}));
    EXPECT_EQ((*recording)["type"], "audio/mp4; codecs=mp4a");
    EXPECT_GT((*recording)["bytes"].get<int>(), 1000) << recording->dump();
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

}  // namespace
}  // namespace quorvel_test
