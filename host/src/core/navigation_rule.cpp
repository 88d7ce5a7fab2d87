#include "navigation_rule.hpp"

#include <cctype>
#include <string>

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

// The scheme of `uri` in lower case, empty when there is none.
std::string lower_scheme(std::string_view uri) {
  const std::size_t colon = uri.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(uri.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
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

bool allows_top_document(std::string_view uri) {
  const std::string scheme = lower_scheme(uri);
  return scheme != "blob" && scheme != "data";
}

}  // namespace quorvel
