/*
 * Carries messages between a page and the host in both directions. A call from the page raises a
 * signal on the content manager, and on_message passes its text and a reply object to the
 * channel's handler. Host events go the other way, as an asynchronous call to the relay inside the
 * bridge world, so they depend on the relay script that the constructor adds.
 */
#include "bridge_channel.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "bridge_error.hpp"
#include "callback_guard.hpp"
#include "secret_memory.hpp"

// The relay's source, embedded at build time from bridge_relay.js and
// NUL-terminated there.
extern "C" const char quorvel_bridge_relay_js[];

namespace quorvel {
namespace {

// `name` and `payload` are bound from the dictionary keys in emit_bridge_event, so the spellings
// must match.
constexpr const char* kEmitBody = "window.__quorvelRelay.emit(name, payload);";

void add_relay_script(WebKitUserContentManager* manager) {
  // Injection at document start puts the relay in place before the page's own scripts run. The two
  // null lists mean no address filter.
  WebKitUserScript* script = webkit_user_script_new_for_world(
      quorvel_bridge_relay_js, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

BridgeChannel::BridgeChannel(WebKitUserContentManager* manager, CallHandler on_call)
    : m_manager(GObjectPtr<WebKitUserContentManager>::ref(manager)), m_on_call(std::move(on_call)) {
  // Connect before registering, so no message can arrive unheard.
  const std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandler;
  // The signal holds a raw `this`, so the channel must stay at one address; its deleted copy
  // operations ensure that.
  m_signal = connect_signal(manager, signal.c_str(), G_CALLBACK(on_message), this);
  if (webkit_user_content_manager_register_script_message_handler_with_reply(
          manager, kBridgeHandler, kBridgeWorld) == FALSE) {
    // Throwing from the constructor skips the destructor, so the bridge already on this manager
    // keeps its handler and scripts.
    throw std::runtime_error("the bridge handler is already registered");
  }
  add_relay_script(manager);
}

BridgeChannel::~BridgeChannel() {
  // Disconnecting first keeps messages from reaching a channel that is being torn down.
  m_signal.disconnect();
  webkit_user_content_manager_unregister_script_message_handler_in_world(
      m_manager.get(), kBridgeHandler, kBridgeWorld);
  // Removes every user script on the manager, not just the relay, which relies on the manager
  // serving a single window.
  webkit_user_content_manager_remove_all_scripts(m_manager.get());
}

gboolean BridgeChannel::on_message(WebKitUserContentManager* /*manager*/, JSCValue* value,
                                   WebKitScriptMessageReply* reply, gpointer self) {
  // The handler gets a copy, so this one can still report an internal error if the handler throws.
  BridgeReply answer(reply);
  const bool handled = guard_callback("bridge call", false, [&] {
    static_cast<BridgeChannel*>(self)->m_on_call(bridge_message_text(value), answer);
    return true;
  });
  if (!handled) answer.fail(bridge_error::kInternal);
  // Tells WebKit the message is taken; the reply may come later.
  return TRUE;
}

std::optional<SecretString> bridge_message_text(JSCValue* value) {
  if (value == nullptr || !jsc_value_is_string(value)) return std::nullopt;
  const GCharPtr text(jsc_value_to_string(value));
  if (!text) return std::nullopt;
  const std::string_view view(text.get());
  std::optional<SecretString> message(std::in_place, view);
  // The order matters: `view` points into this buffer, so the secret copy must exist before the
  // wipe, and the wipe must precede the free.
  wipe_bytes(text.get(), view.size());
  return message;
}

void emit_bridge_event(WebKitWebView* view, std::string_view name, std::string_view payload_json) {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "name", "s", std::string(name).c_str());
  g_variant_dict_insert(&arguments, "payload", "s", std::string(payload_json).c_str());
  // Sinking the floating reference makes it ours, matched by the unref at the end.
  GVariant* packed = g_variant_ref_sink(g_variant_dict_end(&arguments));

  // The callback runs after this function returns, so the name lives on the heap until the
  // callback's unique_ptr frees it.
  auto* event_name = new std::string(name);
  webkit_web_view_call_async_javascript_function(
      view, kEmitBody, -1, packed, kBridgeWorld, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::string> event(static_cast<std::string*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (value != nullptr) g_object_unref(value);
        if (error != nullptr) {
          // Expected while a page is loading or when it is not ours.
          g_debug("Event %s not delivered: %s", event->c_str(), error->message);
          g_error_free(error);
        }
      },
      event_name);
  g_variant_unref(packed);
}

}  // namespace quorvel
