/*
 * Builds the WebKit context for the interface: the data and cache folders come first, then the
 * data manager, the context on top of it, the asset scheme and two signal handlers. The handlers
 * receive the raw WebContext pointer, which stays valid when the unique_ptr is moved because the
 * object itself does not move. Without a download callback downloads are cancelled, and without a
 * permission callback WebKit's notification state is left alone.
 */
#include "web_context.hpp"

#include <glib/gstdio.h>

#include <cerrno>

#include "app_origin.hpp"
#include "asset_scheme.hpp"
#include "callback_guard.hpp"

namespace quorvel {
namespace {

Result<void> make_private_dir(const std::string& dir) {
  if (dir.empty()) return Error{"No directory given for web data"};
  // Mode 0700 applies to the folders created here, missing parents included; a folder that already
  // exists counts as success and keeps its mode.
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) {
    return Error{"Could not create " + dir + ": " + g_strerror(errno)};
  }
  return {};
}

}  // namespace

Result<std::unique_ptr<WebContext>> WebContext::create(WebContextOptions options) {
  for (const std::string& dir : {options.data_dir, options.cache_dir}) {
    if (Result<void> made = make_private_dir(dir); !made) return made.error();
  }

  std::unique_ptr<WebContext> self(new WebContext());
  self->m_data_manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(
      webkit_website_data_manager_new("base-data-directory", options.data_dir.c_str(),
                                      "base-cache-directory", options.cache_dir.c_str(), nullptr));
  self->m_context = GObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(self->m_data_manager.get()));
  if (!self->m_context) return Error{"Could not create the web context"};

  // One single-page interface: no back/forward page cache to keep around.
  webkit_web_context_set_cache_model(self->m_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // Registered before the context is handed out, so no page can be loaded in it without the
  // scheme.
  register_asset_scheme(self->m_context.get(), std::move(options.responder));

  // A page's link or a response sent as an attachment must not save files
  // on its own: the file saver takes only the downloads it was told of.
  self->m_on_download = std::move(options.on_download);
  self->m_download_signal = connect_signal(self->m_context.get(), "download-started",
                                           G_CALLBACK(on_download_started), self.get());

  self->m_notification_permission = std::move(options.notification_permission);
  self->m_permissions_signal =
      connect_signal(self->m_context.get(), "initialize-notification-permissions",
                     G_CALLBACK(on_initialize_notification_permissions), self.get());
  return self;
}

void WebContext::on_download_started(WebKitWebContext* /*context*/, WebKitDownload* download,
                                     gpointer data) {
  // True means the callback was run, not that it accepted the download: a callback that does not
  // want one has to cancel it itself.
  const bool decided = guard_callback("download started", false, [&] {
    auto* self = static_cast<WebContext*>(data);
    if (!self->m_on_download) return false;
    self->m_on_download(download);
    return true;
  });
  if (decided) return;
  g_message("A download the interface did not ask for was refused");
  webkit_download_cancel(download);
}

void WebContext::on_initialize_notification_permissions(WebKitWebContext* context, gpointer data) {
  guard_callback("notification permissions", [&] {
    auto* self = static_cast<WebContext*>(data);
    if (!self->m_notification_permission) return;
    const NotificationPermission permission = self->m_notification_permission();
    // An undecided permission is expressed by passing nothing, since putting the origin in either
    // list would turn it into a decision.
    if (permission == NotificationPermission::kDefault) return;

    WebKitSecurityOrigin* origin =
        webkit_security_origin_new_for_uri(std::string(kAppOrigin).c_str());
    GList* origins = g_list_append(nullptr, origin);
    // The same one-item list goes in as the allowed origins when granted, and as the disallowed
    // ones otherwise.
    if (permission == NotificationPermission::kGranted) {
      webkit_web_context_initialize_notification_permissions(context, origins, nullptr);
    } else {
      webkit_web_context_initialize_notification_permissions(context, nullptr, origins);
    }
    // The call takes ownership of neither list nor origin. g_list_free() releases only the list
    // nodes, so the origin needs its own unref.
    g_list_free(origins);
    webkit_security_origin_unref(origin);
  });
}

}  // namespace quorvel
