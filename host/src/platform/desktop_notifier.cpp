#include "desktop_notifier.hpp"

#include <gio/gio.h>
#include <libnotify/notify.h>

#include "gobject_ptr.hpp"

namespace quorvel {
namespace {

// Whether the notification server renders markup in the body.
bool server_renders_body_markup() {
  GList* capabilities = notify_get_server_caps();
  bool found = false;
  for (const GList* item = capabilities; item != nullptr; item = item->next) {
    if (g_strcmp0(static_cast<const char*>(item->data), "body-markup") == 0) found = true;
  }
  g_list_free_full(capabilities, g_free);
  return found;
}

}  // namespace

DesktopNotifier::DesktopNotifier(const std::string& app_name, std::string desktop_entry)
    : m_desktop_entry(std::move(desktop_entry)),
      // Lazy: connects to the bus on the first notification.
      m_initialized(notify_init(app_name.c_str()) != FALSE) {}

DesktopNotifier::~DesktopNotifier() {
  if (m_initialized) notify_uninit();
}

Result<void, NotifyFailure> DesktopNotifier::show(const std::string& title,
                                                  const std::string& body) const {
  if (!m_initialized) return NotifyFailure::kFailed;
  // The body is the page's plain text: where the server would read it as
  // markup, it is escaped so that it shows exactly as written.
  const GCharPtr shown_body(server_renders_body_markup() ? g_markup_escape_text(body.c_str(), -1)
                                                         : g_strdup(body.c_str()));
  auto notification = GObjectPtr<NotifyNotification>::adopt(
      notify_notification_new(title.c_str(), shown_body.get(), nullptr));
  notify_notification_set_hint(notification.get(), "desktop-entry",
                               g_variant_new_string(m_desktop_entry.c_str()));
  GError* raw_error = nullptr;
  if (notify_notification_show(notification.get(), &raw_error) == FALSE) {
    GErrorPtr error(raw_error);
    g_warning("Notification failed: %s", error ? error->message : "unknown error");
    const bool no_service =
        error && (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                  g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER));
    return no_service ? NotifyFailure::kNoService : NotifyFailure::kFailed;
  }
  return {};
}

}  // namespace quorvel
