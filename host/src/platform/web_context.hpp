#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "asset_responder.hpp"
#include "gobject_ptr.hpp"
#include "notification_permission.hpp"
#include "result.hpp"
#include "signal_connection.hpp"

namespace quorvel {

struct WebContextOptions {
  std::string data_dir;   // web storage, IndexedDB, cookies
  std::string cache_dir;  // HTTP and other caches
  AssetResponder responder;
  // Read when a web process starts, so Notification.permission matches what
  // the user decided in an earlier run.
  std::function<NotificationPermission()> notification_permission;
  // Decides every download the engine starts (it must take or cancel it);
  // without one, every download is cancelled.
  std::function<void(WebKitDownload*)> on_download;
};

// The one web context of the process: every window's view uses it, so all
// windows share storage, the network session and the app scheme.
class WebContext {
 public:
  static Result<std::unique_ptr<WebContext>> create(WebContextOptions options);
  WebContext(const WebContext&) = delete;
  WebContext& operator=(const WebContext&) = delete;
  ~WebContext() = default;

  WebKitWebContext* get() const { return m_context.get(); }

 private:
  WebContext() = default;
  static void on_download_started(WebKitWebContext* context, WebKitDownload* download,
                                  gpointer data);
  static void on_initialize_notification_permissions(WebKitWebContext* context, gpointer data);

  GObjectPtr<WebKitWebsiteDataManager> m_data_manager;
  GObjectPtr<WebKitWebContext> m_context;
  std::function<NotificationPermission()> m_notification_permission;
  std::function<void(WebKitDownload*)> m_on_download;
  SignalConnection m_permissions_signal;
  SignalConnection m_download_signal;
};

}  // namespace quorvel
