#include "app_window.hpp"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <nlohmann/json.hpp>

#include "callback_guard.hpp"
#include "command_dispatcher.hpp"
#include "gpu_rendering.hpp"

namespace quorvel {
namespace {

// The interface's background, painted before the first frame so the window
// never flashes white.
constexpr GdkRGBA kBackground{0x16 / 255.0, 0x18 / 255.0, 0x26 / 255.0, 1.0};
constexpr const char* kWindowCss = "window.quorvel { background-color: #161826; }";
constexpr GdkRGBA kTransparent{0.0, 0.0, 0.0, 0.0};

GObjectPtr<WebKitSettings> make_settings(bool developer_extras) {
  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), developer_extras);
  // Never, Debug builds included: console text can carry the session token
  // (a failed event stream's address). The inspector shows the console.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  // Without a GPU, compositing runs on software GL and keeps the page
  // costing CPU at rest; a real GPU keeps WebKit's default.
  if (!gpu_rendering_available()) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  return settings;
}

// The engine's default lets only muted media start without a gesture.
GObjectPtr<WebKitWebsitePolicies> make_website_policies(bool autoplay_sound) {
  return GObjectPtr<WebKitWebsitePolicies>::adopt(webkit_website_policies_new_with_policies(
      "autoplay", autoplay_sound ? WEBKIT_AUTOPLAY_ALLOW : WEBKIT_AUTOPLAY_ALLOW_WITHOUT_SOUND,
      nullptr));
}

void paint_background(GtkWidget* window) {
  auto provider = GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), kWindowCss, -1, nullptr);
  GtkStyleContext* style = gtk_widget_get_style_context(window);
  gtk_style_context_add_class(style, "quorvel");
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// Whether the window shows what lies beneath its page's transparent parts.
// Only a compositor can; without one those parts would be black, so the
// window keeps the interface's own background instead.
bool see_through(GtkWindow* window, const WindowSpec& spec) {
  return spec.transparent && gdk_screen_is_composited(gtk_widget_get_screen(GTK_WIDGET(window)));
}

// Frame, stacking and place of the window; set before it is first shown,
// as window managers read most of these only when a window maps.
void apply_frame(GtkWindow* window, const WindowSpec& spec) {
  if (see_through(window, spec)) {
    // An alpha channel for the page's transparent parts.
    GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(GTK_WIDGET(window)));
    if (rgba != nullptr) gtk_widget_set_visual(GTK_WIDGET(window), rgba);
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  }
  gtk_window_set_decorated(window, spec.decorated ? TRUE : FALSE);
  gtk_window_set_resizable(window, spec.resizable ? TRUE : FALSE);
  gtk_window_set_keep_above(window, spec.keep_above ? TRUE : FALSE);
  if (spec.all_workspaces) gtk_window_stick(window);
  gtk_window_set_focus_on_map(window, spec.focus_on_map ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(window, spec.in_taskbar ? FALSE : TRUE);
  gtk_window_set_skip_pager_hint(window, spec.in_taskbar ? FALSE : TRUE);
  gtk_window_set_type_hint(window, spec.kind == WindowKind::kUtility ? GDK_WINDOW_TYPE_HINT_UTILITY
                                                                     : GDK_WINDOW_TYPE_HINT_NORMAL);
  if (spec.position) gtk_window_move(window, spec.position->x, spec.position->y);
  if (!spec.resizable) {
    // A window of fixed size offers only moving (and closing) to the window
    // manager: no resize, minimise or maximise.
    gtk_widget_realize(GTK_WIDGET(window));
    if (GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window))) {
      gdk_window_set_functions(surface, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
    }
  }
}

void add_start_script(WebKitUserContentManager* manager, const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

AppWindow::AppWindow(GtkApplication* application, const WindowSpec& spec,
                     const ViewEnvironment& environment, const CommandDispatcher& dispatcher,
                     std::function<void(AppWindow&)> on_destroyed,
                     const std::function<void(GtkWindow*)>& before_show)
    : m_label(spec.label),
      m_default_title(spec.title),
      m_window(gtk_application_window_new(application)),
      m_on_destroyed(std::move(on_destroyed)) {
  m_content_manager =
      GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  // The channel knows which window it serves: every call it receives is
  // dispatched with this window's label.
  m_bridge = std::make_unique<BridgeChannel>(
      m_content_manager.get(),
      [this, &dispatcher](std::optional<SecretString> message, const BridgeReply& reply) {
        dispatcher.dispatch(*this, std::move(message), reply);
      });
  if (!spec.start_script.empty()) add_start_script(m_content_manager.get(), spec.start_script);

  const GObjectPtr<WebKitSettings> settings = make_settings(environment.developer_extras);
  const GObjectPtr<WebKitWebsitePolicies> policies = make_website_policies(spec.autoplay_sound);
  m_view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", environment.context,
                                   "user-content-manager", m_content_manager.get(), "settings",
                                   settings.get(), "website-policies", policies.get(), nullptr));
  const bool transparent = see_through(GTK_WINDOW(m_window), spec);
  webkit_web_view_set_background_color(m_view, transparent ? &kTransparent : &kBackground);
  // A window the user cannot resize keeps exactly its inner size.
  gtk_widget_set_size_request(GTK_WIDGET(m_view), spec.resizable ? spec.min_width : spec.width,
                              spec.resizable ? spec.min_height : spec.height);
  m_navigation = std::make_unique<NavigationPolicy>(m_view, environment.link_opener);
  m_permissions =
      std::make_unique<PermissionRequests>(m_view, m_label, environment.notification_permission);

  if (!transparent) paint_background(m_window);
  gtk_window_set_title(GTK_WINDOW(m_window), spec.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(m_window), spec.width, spec.height);
  gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
  apply_frame(GTK_WINDOW(m_window), spec);

  m_signals.push_back(connect_signal(m_window, "destroy", G_CALLBACK(on_destroy), this));
  m_signals.push_back(connect_signal(m_view, "notify::title", G_CALLBACK(on_title_changed), this));
  m_signals.push_back(
      connect_signal(m_window, "notify::is-active", G_CALLBACK(on_active_changed), this));
  m_signals.push_back(connect_signal(m_view, "load-changed", G_CALLBACK(on_load_changed), this));
  m_signals.push_back(
      connect_signal(m_view, "button-press-event", G_CALLBACK(on_button_event), this));
  m_signals.push_back(
      connect_signal(m_view, "button-release-event", G_CALLBACK(on_button_event), this));

  webkit_web_view_load_uri(m_view, spec.start_uri.c_str());
  if (before_show) before_show(GTK_WINDOW(m_window));
  gtk_widget_show_all(m_window);
}

AppWindow::~AppWindow() {
  m_signals.clear();
  finish_page_waits();
  m_navigation.reset();
  m_permissions.reset();
  if (GtkWidget* window = std::exchange(m_window, nullptr)) gtk_widget_destroy(window);
  m_bridge.reset();
}

std::string AppWindow::page_uri() const {
  const char* uri = m_view != nullptr ? webkit_web_view_get_uri(m_view) : nullptr;
  return uri != nullptr ? uri : "";
}

void AppWindow::present() {
  if (m_window == nullptr) return;
  GtkWindow* window = GTK_WINDOW(m_window);
  gtk_window_deiconify(window);
  // The time of the launch that asked for the window: on X11 GTK takes it
  // from the second instance's startup notification, so the window manager
  // lets the window come to the front instead of only flagging it.
  guint32 timestamp = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gtk_widget_get_display(m_window);
  if (GDK_IS_X11_DISPLAY(display)) timestamp = gdk_x11_display_get_user_time(display);
#endif
  gtk_window_present_with_time(window, timestamp);
}

bool AppWindow::close() {
  if (m_window == nullptr) return false;
  gtk_window_close(GTK_WINDOW(m_window));
  return true;
}

bool AppWindow::emit(std::string_view event, std::string_view payload_json) {
  if (m_view == nullptr) return false;
  emit_bridge_event(m_view, event, payload_json);
  return true;
}

void AppWindow::after_page_load(std::function<void(AppWindow*)> task) {
  if (m_view == nullptr) {
    task(nullptr);
  } else if (m_page_loaded) {
    task(this);
  } else {
    m_page_waits.push_back(std::move(task));
  }
}

void AppWindow::finish_page_waits() {
  // Moved out first: a task may end up destroying this window.
  auto waits = std::move(m_page_waits);
  m_page_waits.clear();
  for (auto& task : waits) task(m_page_loaded && m_view != nullptr ? this : nullptr);
}

bool AppWindow::begin_move_drag() {
  const std::optional<guint32> press_time = std::exchange(m_primary_press_time, std::nullopt);
  if (m_window == nullptr || !press_time) return false;
  GdkWindow* surface = gtk_widget_get_window(m_window);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(m_window));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (surface == nullptr || pointer == nullptr) return false;
  // The press seen here may be long over (its release went to the window
  // manager, say): only a button held down right now starts a drag.
  GdkModifierType buttons{};
  gdk_window_get_device_position(surface, pointer, nullptr, nullptr, &buttons);
  if ((buttons & GDK_BUTTON1_MASK) == 0) return false;
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(GTK_WINDOW(m_window), GDK_BUTTON_PRIMARY, x, y, *press_time);
  return true;
}

void AppWindow::on_destroy(GtkWidget* /*widget*/, gpointer self) {
  guard_callback("window destroyed", [&] {
    auto* window = static_cast<AppWindow*>(self);
    // GTK is destroying the widgets; only forget them.
    window->m_window = nullptr;
    window->m_view = nullptr;
    window->finish_page_waits();
    // The owner deletes `window` from here; the callback itself is moved out
    // first so it outlives the object, which nothing touches afterwards.
    const auto on_destroyed = std::move(window->m_on_destroyed);
    on_destroyed(*window);
  });
}

void AppWindow::on_title_changed(WebKitWebView* view, GParamSpec* /*pspec*/, gpointer self) {
  guard_callback("title changed", [&] {
    auto* window = static_cast<AppWindow*>(self);
    const char* title = webkit_web_view_get_title(view);
    const bool has_title = title != nullptr && title[0] != '\0';
    gtk_window_set_title(GTK_WINDOW(window->m_window),
                         has_title ? title : window->m_default_title.c_str());
  });
}

void AppWindow::on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer self) {
  guard_callback("load changed", [&] {
    auto* window = static_cast<AppWindow*>(self);
    if (event == WEBKIT_LOAD_STARTED) window->m_page_loaded = false;
    if (event != WEBKIT_LOAD_FINISHED) return;
    window->m_page_loaded = true;
    window->finish_page_waits();
  });
}

gboolean AppWindow::on_button_event(GtkWidget* /*view*/, GdkEventButton* event, gpointer self) {
  guard_callback("pointer button", [&] {
    auto* window = static_cast<AppWindow*>(self);
    if (event->button != GDK_BUTTON_PRIMARY) return;
    if (event->type == GDK_BUTTON_PRESS) {
      window->m_primary_press_time = event->time;
    } else if (event->type == GDK_BUTTON_RELEASE) {
      window->m_primary_press_time.reset();
    }
  });
  // Only watching: the page gets every click as before.
  return FALSE;
}

void AppWindow::on_active_changed(GtkWindow* gtk_window, GParamSpec* /*pspec*/, gpointer self) {
  guard_callback("focus changed", [&] {
    const nlohmann::json payload{{"focused", gtk_window_is_active(gtk_window) != FALSE}};
    static_cast<AppWindow*>(self)->emit("window:focus", payload.dump());
  });
}

}  // namespace quorvel
