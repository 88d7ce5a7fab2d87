// The smoke test's copy of the app with the engine's stand-in capture
// devices (a microphone that plays a tone) turned on in every view, for
// trying dictation end to end on a machine without a microphone. Built only
// with the tests; the product's executable has no way to turn them on.
#include <webkit2/webkit2.h>

#include "app_config.hpp"
#include "program.hpp"
#include "quorvel_test_interface_assets.hpp"

namespace {

// Runs for every view's load-changed, before the page's scripts start.
gboolean use_stand_in_devices(GSignalInvocationHint* /*hint*/, guint count, const GValue* values,
                              gpointer /*data*/) {
  if (count > 0) {
    auto* view = WEBKIT_WEB_VIEW(g_value_get_object(&values[0]));
    webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(view), TRUE);
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  g_type_class_unref(g_type_class_ref(WEBKIT_TYPE_WEB_VIEW));
  g_signal_add_emission_hook(g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW), 0,
                             use_stand_in_devices, nullptr, nullptr);
  return quorvel::run_program(argc, argv, [] {
    quorvel::AppConfig config = quorvel::default_app_config(quorvel_test::interface_assets());
    config.service_origin = QUORVEL_TEST_SERVICE_ORIGIN;
    return config;
  });
}
