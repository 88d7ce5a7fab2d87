// Bare WebKitGTK window used as the comparison point for start-up time and
// memory: one GTK window, one web view, one small static page, nothing else.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

// Same dark background and light heading text as the app's first page, so
// the first-frame detector sees comparable pixels in both programs.
constexpr const char* kPage = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Baseline</title>
<style>
  html, body { margin: 0; height: 100%; background: #161826; color: #e8e9f3;
               font-family: sans-serif; }
  main { display: grid; place-items: center; height: 100%; }
  h1 { font-size: 32px; font-weight: 600; }
</style></head>
<body><main><h1>Baseline window</h1></main></body></html>)";

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Baseline");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new();
  const GdkRGBA background = {0x16 / 255.0, 0x18 / 255.0, 0x26 / 255.0, 1.0};
  webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &background);
  gtk_container_add(GTK_CONTAINER(window), view);

  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, nullptr);
  gtk_widget_show_all(window);

  gtk_main();
  return 0;
}
