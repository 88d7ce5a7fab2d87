#pragma once

#include <string_view>

namespace quorvel {

enum class NavigationVerdict {
  kAllow,           // stays in the view
  kOpenExternally,  // goes to the system browser; the view stays put
  kIgnore,
};

enum class NavigationKind {
  kInView,     // the view itself (or one of its frames) navigates
  kNewWindow,  // a new window is asked for: target=_blank, a middle click, window.open
};

// The rule for every navigation in a view, top frame and subframes alike
// (the engine does not say which frame navigates): pages of the app's own
// origin, about:blank, about:srcdoc and blob: URLs load; a link the user
// clicked that the external-link rule accepts opens in the browser (for a
// new window, the interface's narrower rule); the rest is ignored.
NavigationVerdict decide_navigation(std::string_view uri, bool user_gesture,
                                    NavigationKind kind = NavigationKind::kInView);

// Whether the view's top document may be `uri`, asked once its response
// arrives (the only point where the engine says which frame loads). A
// `blob:` or `data:` document never replaces the app's page: files for the
// user are saved through the host, and such a page would show without the
// app's content policy. Frames may still load blob: documents.
bool allows_top_document(std::string_view uri);

}  // namespace quorvel
