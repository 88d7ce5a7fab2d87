/*
 * Answers three bridge commands with JSON text: the app's name and version, the calling window's
 * state, and a restart. Application::start_up registers them on its dispatcher before any window
 * opens.
 */
#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include "app_window.hpp"
#include "bridge_error.hpp"
#include "builtin_commands.hpp"

namespace quorvel {
namespace {

nlohmann::json window_state(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  // The GdkWindow exists only once the widget is realized; until then the window counts as not
  // minimized.
  const bool minimized =
      surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_ICONIFIED) != 0;
  int width = 0;
  int height = 0;
  gtk_window_get_size(window, &width, &height);
  // GTK keeps an iconified window's visible flag set, so minimized is checked too.
  return {{"focused", gtk_window_is_active(window) != FALSE},
          {"visible", gtk_widget_get_visible(GTK_WIDGET(window)) != FALSE && !minimized},
          {"width", width},
          {"height", height}};
}

}  // namespace

void register_app_commands(CommandDispatcher& dispatcher, const CommandEnvironment& environment) {
  // The version is copied because the environment is a local of start_up, gone before calls
  // arrive.
  dispatcher.add("app_info", [version = environment.version](const CommandCall& call) {
    call.reply.ok(nlohmann::json{{"name", "Quorvel"}, {"version", version}}.dump());
  });

  dispatcher.add("window_state", [](const CommandCall& call) {
    call.reply.ok(window_state(call.window->gtk_window()).dump());
  });

  dispatcher.add("restart_app", [restart = environment.request_restart](const CommandCall& call) {
    // Only the main window may restart the app, whatever the table grants.
    if (call.label != kMainLabel) {
      call.reply.fail(bridge_error::kDenied);
      return;
    }
    // Reply before restarting; request_restart defers the quit to the main loop for the same
    // reason.
    call.reply.ok("null");
    restart();
  });
}

}  // namespace quorvel
