#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge_channel.hpp"
#include "gobject_ptr.hpp"
#include "link_opener.hpp"
#include "navigation_policy.hpp"
#include "notification_permission.hpp"
#include "permission_requests.hpp"
#include "signal_connection.hpp"
#include "window_spec.hpp"

namespace quorvel {

class CommandDispatcher;

// What every window's view is built from; shared by all windows.
struct ViewEnvironment {
  WebKitWebContext* context;
  LinkOpener& link_opener;
  std::function<NotificationPermission()> notification_permission;
  bool developer_extras;
};

// One top-level window with its web view and its own bridge channel. The
// label is fixed for the window's life and identifies it to the bridge.
class AppWindow {
 public:
  // `on_destroyed` runs when GTK destroys the window (the user closed it);
  // the owner drops this object from there. `before_show` sees the window
  // once it is built but not yet shown (to place it).
  AppWindow(GtkApplication* application, const WindowSpec& spec, const ViewEnvironment& environment,
            const CommandDispatcher& dispatcher, std::function<void(AppWindow&)> on_destroyed,
            const std::function<void(GtkWindow*)>& before_show = {});
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;
  ~AppWindow();

  const std::string& label() const { return m_label; }
  GtkWindow* gtk_window() const { return GTK_WINDOW(m_window); }
  WebKitWebView* view() const { return m_view; }
  // The page the view shows now (empty before the first load).
  std::string page_uri() const;

  // Shows the window, brings it back from the taskbar and raises it.
  void present();
  // Asks the window to close, as the user would; false when it is gone.
  bool close();
  // Sends a host event to this window's page; false when there is no page.
  // The page gets it only if it listens by then.
  bool emit(std::string_view event, std::string_view payload_json);
  // Runs `task` once the page has finished loading, at once when it has.
  // The task gets this window, or nullptr when the window went away first.
  void after_page_load(std::function<void(AppWindow*)> task);
  // Starts moving the window with the pointer, as a title bar drag would,
  // when the primary button went down on this window's page and is still
  // held. Answers whether a drag began.
  bool begin_move_drag();

 private:
  static void on_destroy(GtkWidget* widget, gpointer self);
  static void on_title_changed(WebKitWebView* view, GParamSpec* pspec, gpointer self);
  static void on_active_changed(GtkWindow* window, GParamSpec* pspec, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_button_event(GtkWidget* view, GdkEventButton* event, gpointer self);
  void finish_page_waits();

  std::string m_label;
  std::string m_default_title;
  GtkWidget* m_window = nullptr;    // owned by GTK (a toplevel)
  WebKitWebView* m_view = nullptr;  // owned by the window
  GObjectPtr<WebKitUserContentManager> m_content_manager;
  std::unique_ptr<BridgeChannel> m_bridge;
  std::unique_ptr<NavigationPolicy> m_navigation;
  std::unique_ptr<PermissionRequests> m_permissions;
  std::vector<SignalConnection> m_signals;
  std::function<void(AppWindow&)> m_on_destroyed;
  bool m_page_loaded = false;
  std::vector<std::function<void(AppWindow*)>> m_page_waits;
  // The event time of a primary-button press on the page not yet released.
  std::optional<guint32> m_primary_press_time;
};

}  // namespace quorvel
