#pragma once

#include <webkit2/webkit2.h>

#include "link_opener.hpp"
#include "navigation_rule.hpp"
#include "signal_connection.hpp"

namespace quorvel {

// Keeps a view on the app's own pages: navigations follow the navigation
// rule, the top document is never a blob: or data: page, clicked external links go to the system
// browser, and the view never opens another view.
class NavigationPolicy {
 public:
  NavigationPolicy(WebKitWebView* view, LinkOpener& opener);
  NavigationPolicy(const NavigationPolicy&) = delete;
  NavigationPolicy& operator=(const NavigationPolicy&) = delete;
  ~NavigationPolicy() = default;

 private:
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  // Refuses a blob: or data: document in the top frame; TRUE when decided.
  static gboolean decide_response(WebKitResponsePolicyDecision* decision);
  // Returns true when the action went to the browser.
  bool open_if_external(WebKitNavigationAction* action, NavigationKind kind);

  LinkOpener& m_opener;
  SignalConnection m_decide_policy;
  SignalConnection m_create;
};

}  // namespace quorvel
