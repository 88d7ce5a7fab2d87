// Windows that look like a start-up in different states, to check that the
// first-frame detector fires on page text and only on page text.
//   fixture text      dark page with a heading (fires)
//   fixture blank     dark page, nothing on it (must not fire)
//   fixture white     web view with its default white background (must not fire)
//   fixture flat      plain window filled with one dark grey, no web view (must not fire)
//   fixture late MS   dark blank page; its script adds the heading MS ms after it ran
//                     (so at least MS ms after start, however slow the load)
//   fixture steps MS  the heading at once; the page adds a second line MS ms after
//                     its script ran (before the first paint)
//   fixture busy      the heading and a large counter that changes every 200 ms, for ever
//   fixture pulse     the heading and a small status dot whose glow pulses, for ever
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kHead =
    "<!doctype html><html><head><meta charset='utf-8'><style>"
    "html,body{margin:0;height:100%;overflow:hidden;background:#161826;color:#e8e9f3;"
    "font-family:sans-serif}"
    "h1{margin:200px;font-size:32px}</style></head><body>";

// The busy page's counter: a new number five times a second, never at rest.
constexpr const char* kCounter =
    "<p id='n' style='margin:200px;font-size:48px'>0</p><script>"
    "setInterval(() => { const n = document.getElementById('n'); n.textContent = +n.textContent + 1; }, 200)"
    "</script>";

// A 7 px dot with a glow, fading in and out: an indicator, not page content.
constexpr const char* kPulse =
    "<style>@keyframes p{50%{opacity:.35}}</style>"
    "<span style='position:absolute;left:130px;top:20px;width:7px;height:7px;border-radius:50%;"
    "background:#5fd38d;box-shadow:0 0 6px #5fd38d;animation:p 2s ease-in-out infinite'></span>";

// Appends `html` to the body `ms` ms after the page's script runs.
void append_later(GString* page, const char* html, int ms) {
  g_string_append_printf(page,
                         "<script>setTimeout(() => document.body.insertAdjacentHTML("
                         "'beforeend', '%s'), %d)</script>",
                         html, ms);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const char* mode = argc > 1 ? argv[1] : "";

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  if (std::strcmp(mode, "flat") == 0) {
    GtkWidget* area = gtk_drawing_area_new();
    g_signal_connect(area, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
                       cairo_set_source_rgb(cr, 0x35 / 255.0, 0x35 / 255.0, 0x35 / 255.0);
                       cairo_paint(cr);
                       return TRUE;
                     }),
                     nullptr);
    gtk_container_add(GTK_CONTAINER(window), area);
  } else {
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    GString* page = g_string_new(nullptr);
    if (std::strcmp(mode, "white") == 0) {
      g_string_append(page, "<!doctype html><html><body></body></html>");
    } else {
      g_string_append(page, kHead);
      const bool heading = std::strcmp(mode, "text") == 0 || std::strcmp(mode, "steps") == 0 ||
                           std::strcmp(mode, "busy") == 0 || std::strcmp(mode, "pulse") == 0;
      if (heading) g_string_append(page, "<h1>Page heading</h1>");
      if (std::strcmp(mode, "busy") == 0) g_string_append(page, kCounter);
      if (std::strcmp(mode, "pulse") == 0) g_string_append(page, kPulse);
      const int later_ms = argc > 2 ? std::atoi(argv[2]) : 0;
      if (std::strcmp(mode, "late") == 0) append_later(page, "<h1>Late heading</h1>", later_ms);
      if (std::strcmp(mode, "steps") == 0)
        append_later(page,
                     "<p style=\"margin:0 200px;font-size:24px\">A second line, drawn later</p>",
                     later_ms);
      g_string_append(page, "</body></html>");
    }
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page->str, nullptr);
    g_string_free(page, TRUE);
  }

  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
