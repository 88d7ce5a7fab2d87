/*
 * Decides what a web view may load and where its links go. WebKit asks through "decide-policy" for
 * navigations, new windows and responses, and through "create" when a page wants another view.
 * Navigations and new windows are judged by the shared navigation rule, and external links from
 * both signals pass through the same helper to the opener. Responses are checked separately,
 * because they concern the document that actually arrives.
 */
#include "navigation_policy.hpp"

#include <string>

#include "callback_guard.hpp"
#include "navigation_rule.hpp"

namespace quorvel {
namespace {

struct ActionInfo {
  std::string uri;
  bool user_gesture;
};

ActionInfo describe(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  return {uri != nullptr ? uri : "", webkit_navigation_action_is_user_gesture(action) != FALSE};
}

}  // namespace

// Both handlers receive this raw pointer, so the object must stay at one address while connected.
// The opener is held by reference and must outlive the policy.
NavigationPolicy::NavigationPolicy(WebKitWebView* view, LinkOpener& opener)
    : m_opener(opener),
      m_decide_policy(connect_signal(view, "decide-policy", G_CALLBACK(on_decide_policy), this)),
      m_create(connect_signal(view, "create", G_CALLBACK(on_create), this)) {}

// True means the rule chose the external route, not that a browser opened: a failed open is logged
// and still returns true.
bool NavigationPolicy::open_if_external(WebKitNavigationAction* action, NavigationKind kind) {
  const ActionInfo info = describe(action);
  if (decide_navigation(info.uri, info.user_gesture, kind) != NavigationVerdict::kOpenExternally) {
    return false;
  }
  if (Result<void> opened = open_external_link(m_opener, info.uri); !opened) {
    g_warning("Link not opened: %s", opened.error().message.c_str());
  }
  return true;
}

gboolean NavigationPolicy::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type, gpointer self) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    return decide_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
  }
  // Only these two types carry a navigation decision, which the cast below relies on. FALSE leaves
  // other types to the engine.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  // If the body throws, the fallback false leads to the ignore below, so an error blocks the
  // navigation instead of letting it through.
  const bool decided = guard_callback("navigation policy", false, [&] {
    auto* policy = static_cast<NavigationPolicy*>(self);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const ActionInfo info = describe(action);
    const NavigationKind kind = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION
                                    ? NavigationKind::kNewWindow
                                    : NavigationKind::kInView;
    if (decide_navigation(info.uri, info.user_gesture, kind) == NavigationVerdict::kAllow) {
      webkit_policy_decision_use(decision);
      return true;
    }
    if (!policy->open_if_external(action, kind))
      g_debug("Navigation to %s ignored", info.uri.c_str());
    // Reached for external links too: the view stays on its page whether or not the link was
    // handed over.
    webkit_policy_decision_ignore(decision);
    return true;
  });
  if (!decided) webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean NavigationPolicy::decide_response(WebKitResponsePolicyDecision* decision) {
  // Only the top document is checked here; every other response takes the
  // engine's default.
  if (webkit_response_policy_decision_is_main_frame_main_resource(decision) == FALSE) return FALSE;
  WebKitURIRequest* request = webkit_response_policy_decision_get_request(decision);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  // FALSE does not accept the response, it only leaves it to the engine's default. A main document
  // without a URI is refused like a disallowed one.
  if (uri != nullptr && allows_top_document(uri)) return FALSE;
  g_message("A blob: or data: page in place of the app's page was refused");
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  return TRUE;
}

GtkWidget* NavigationPolicy::on_create(WebKitWebView* /*view*/, WebKitNavigationAction* action,
                                       gpointer self) {
  // window.open() arrives here without a new-window decision first.
  guard_callback("new view", [&] {
    static_cast<NavigationPolicy*>(self)->open_if_external(action, NavigationKind::kNewWindow);
  });
  // Null tells WebKit that no view was created, so window.open() yields no window even when its
  // link went to the browser.
  return nullptr;
}

}  // namespace quorvel
