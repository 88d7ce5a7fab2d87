#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge_reply.hpp"
#include "gobject_ptr.hpp"
#include "secret_memory.hpp"
#include "signal_connection.hpp"

namespace quorvel {

// The isolated script world holding the native handler and the relay.
inline constexpr const char* kBridgeWorld = "quorvel-bridge";
// The name of the script message handler in that world.
inline constexpr const char* kBridgeHandler = "quorvel";

// The page <-> host channel of one window: a script message handler with
// reply in the bridge world, and the relay user script (top frame only)
// that forwards the page's calls to it. Each window has its own user
// content manager, so every call arrives at the channel of its own window.
class BridgeChannel {
 public:
  // `message` is the JSON text the relay sent, or empty when the call did
  // not carry a string. The handler must answer through `reply`.
  using CallHandler = std::function<void(std::optional<SecretString> message, BridgeReply reply)>;

  // Throws std::runtime_error when the manager already has a bridge.
  BridgeChannel(WebKitUserContentManager* manager, CallHandler on_call);
  BridgeChannel(const BridgeChannel&) = delete;
  BridgeChannel& operator=(const BridgeChannel&) = delete;
  ~BridgeChannel();

 private:
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);

  GObjectPtr<WebKitUserContentManager> m_manager;
  CallHandler m_on_call;
  SignalConnection m_signal;
};

// The text of a bridge call's message; empty when the value is not a
// string. A call may carry the session, so the text is held as a secret and
// the intermediate copy is wiped.
std::optional<SecretString> bridge_message_text(JSCValue* value);

// Delivers a host event to the page in `view`: the relay posts
// {quorvel: "event", name, payload} to the window. `payload_json` is JSON
// text; both values travel as call arguments, never as code.
void emit_bridge_event(WebKitWebView* view, std::string_view name, std::string_view payload_json);

}  // namespace quorvel
