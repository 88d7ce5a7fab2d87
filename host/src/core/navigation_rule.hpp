#pragma once

#include <string_view>

namespace quorvel {

enum class NavigationVerdict {
  kAllow,           // stays in the view
  kOpenExternally,  // goes to the system browser; the view stays put
  kIgnore,
};

// The rule for every navigation in a view, top frame and subframes alike
// (the engine does not say which frame navigates): pages of the app's own
// origin, about:blank, about:srcdoc and blob: URLs load; a link the user
// clicked that the external-link rule accepts opens in the browser; the rest
// is ignored.
NavigationVerdict decide_navigation(std::string_view uri, bool user_gesture);

}  // namespace quorvel
