#include "app_window.hpp"

#include <nlohmann/json.hpp>

#include "callback_guard.hpp"
#include "command_dispatcher.hpp"

namespace quorvel {
namespace {

// The interface's background, painted before the first frame so the window
// never flashes white.
constexpr GdkRGBA kBackground{0x16 / 255.0, 0x18 / 255.0, 0x26 / 255.0, 1.0};
constexpr const char* kWindowCss = "window.quorvel { background-color: #161826; }";

GObjectPtr<WebKitSettings> make_settings(bool developer_extras) {
  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), developer_extras);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), developer_extras);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  return settings;
}

void paint_background(GtkWidget* window) {
  auto provider = GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), kWindowCss, -1, nullptr);
  GtkStyleContext* style = gtk_widget_get_style_context(window);
  gtk_style_context_add_class(style, "quorvel");
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

AppWindow::AppWindow(GtkApplication* application, const WindowSpec& spec,
                     const ViewEnvironment& environment, const CommandDispatcher& dispatcher,
                     std::function<void(AppWindow&)> on_destroyed)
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
      [this, &dispatcher](std::optional<std::string> message, const BridgeReply& reply) {
        dispatcher.dispatch(*this, std::move(message), reply);
      });

  const GObjectPtr<WebKitSettings> settings = make_settings(environment.developer_extras);
  m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", environment.context,
                                        "user-content-manager", m_content_manager.get(), "settings",
                                        settings.get(), nullptr));
  webkit_web_view_set_background_color(m_view, &kBackground);
  gtk_widget_set_size_request(GTK_WIDGET(m_view), spec.min_width, spec.min_height);
  m_navigation = std::make_unique<NavigationPolicy>(m_view, environment.link_opener);
  m_permissions = std::make_unique<PermissionRequests>(m_view, environment.notification_permission);

  paint_background(m_window);
  gtk_window_set_title(GTK_WINDOW(m_window), spec.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(m_window), spec.width, spec.height);
  gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));

  m_signals.push_back(connect_signal(m_window, "destroy", G_CALLBACK(on_destroy), this));
  m_signals.push_back(connect_signal(m_view, "notify::title", G_CALLBACK(on_title_changed), this));
  m_signals.push_back(
      connect_signal(m_window, "notify::is-active", G_CALLBACK(on_active_changed), this));

  webkit_web_view_load_uri(m_view, spec.start_uri.c_str());
  gtk_widget_show_all(m_window);
}

AppWindow::~AppWindow() {
  m_signals.clear();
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
  if (m_window != nullptr) gtk_window_present(GTK_WINDOW(m_window));
}

void AppWindow::close() {
  if (m_window != nullptr) gtk_window_close(GTK_WINDOW(m_window));
}

void AppWindow::emit(std::string_view event, std::string_view payload_json) {
  if (m_view != nullptr) emit_bridge_event(m_view, event, payload_json);
}

void AppWindow::on_destroy(GtkWidget* /*widget*/, gpointer self) {
  guard_callback("window destroyed", [&] {
    auto* window = static_cast<AppWindow*>(self);
    // GTK is destroying the widgets; only forget them.
    window->m_window = nullptr;
    window->m_view = nullptr;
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

void AppWindow::on_active_changed(GtkWindow* gtk_window, GParamSpec* /*pspec*/, gpointer self) {
  guard_callback("focus changed", [&] {
    const nlohmann::json payload{{"focused", gtk_window_is_active(gtk_window) != FALSE}};
    static_cast<AppWindow*>(self)->emit("window:focus", payload.dump());
  });
}

}  // namespace quorvel
