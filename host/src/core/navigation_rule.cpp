#include "navigation_rule.hpp"

#include "app_origin.hpp"
#include "external_link.hpp"

namespace quorvel {
namespace {

// "about:blank", "about:blank#x", "about:srcdoc?y" but not "about:blankx".
bool is_about_page(std::string_view uri, std::string_view page) {
  if (!uri.starts_with(page)) return false;
  const std::string_view rest = uri.substr(page.size());
  return rest.empty() || rest.front() == '#' || rest.front() == '?';
}

}  // namespace

NavigationVerdict decide_navigation(std::string_view uri, bool user_gesture, NavigationKind kind) {
  if (is_app_page_uri(uri) || is_about_page(uri, "about:blank") ||
      is_about_page(uri, "about:srcdoc") || uri.starts_with("blob:")) {
    return NavigationVerdict::kAllow;
  }
  // A new window bypasses the interface's own link handling, so it gets the
  // interface's rule rather than the wider one of openExternal.
  const bool openable = kind == NavigationKind::kNewWindow ? check_interface_link(uri).ok()
                                                           : check_external_link(uri).ok();
  if (user_gesture && openable) return NavigationVerdict::kOpenExternally;
  return NavigationVerdict::kIgnore;
}

}  // namespace quorvel
