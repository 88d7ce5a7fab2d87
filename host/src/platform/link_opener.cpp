/*
 * Checks a URL against the external-link rule, then hands it to an opener; the desktop one asks
 * GIO for the default handler.
 */
#include "link_opener.hpp"

#include <gio/gio.h>

#include "external_link.hpp"
#include "gobject_ptr.hpp"

namespace quorvel {

Result<void> DesktopLinkOpener::open(const std::string& url) {
  GError* raw_error = nullptr;
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw_error) == FALSE) {
    GErrorPtr error(raw_error);
    return Error{error ? error->message : "no handler"};
  }
  return {};
}

Result<void> open_external_link(LinkOpener& opener, std::string_view url) {
  if (Result<void> allowed = check_external_link(url); !allowed) return allowed;
  if (Result<void> opened = opener.open(std::string(url)); !opened) {
    // A string_view need not end in NUL, so its size bounds the print. The opener's own message
    // stays in the log.
    g_warning("Could not open %.*s: %s", static_cast<int>(url.size()), url.data(),
              opened.error().message.c_str());
    return Error{std::string(kCouldNotOpenLink)};
  }
  return {};
}

}  // namespace quorvel
