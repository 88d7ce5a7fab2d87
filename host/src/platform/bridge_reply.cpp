#include "bridge_reply.hpp"

#include <jsc/jsc.h>

#include "bridge_error.hpp"
#include "gobject_ptr.hpp"
#include "secret_memory.hpp"

namespace quorvel {
namespace {

// The JavaScript context reply strings are made in. One for the process: a
// JSCContext carries a whole virtual machine.
JSCContext* reply_context() {
  // Only the main thread makes replies; the context stays for the process.
  // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
  static JSCContext* const context = jsc_context_new();
  return context;
}

}  // namespace

struct BridgeReply::State {
  explicit State(WebKitScriptMessageReply* r) : reply(webkit_script_message_reply_ref(r)) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (!answered) {
      webkit_script_message_reply_return_error_message(
          reply, encode_bridge_failure(bridge_error::kNoReply).c_str());
    }
    webkit_script_message_reply_unref(reply);
  }

  WebKitScriptMessageReply* reply;
  bool answered = false;
};

BridgeReply::BridgeReply(WebKitScriptMessageReply* reply)
    : m_state(std::make_shared<State>(reply)) {}

void BridgeReply::ok(std::string_view json) const {
  if (m_state->answered) return;
  m_state->answered = true;
  // A reply may carry the session: the NUL-terminated copy is wiped.
  const SecretString text(json);
  auto value = GObjectPtr<JSCValue>::adopt(jsc_value_new_string(reply_context(), text.c_str()));
  webkit_script_message_reply_return_value(m_state->reply, value.get());
}

void BridgeReply::fail(const BridgeFailure& failure) const {
  if (m_state->answered) return;
  m_state->answered = true;
  webkit_script_message_reply_return_error_message(m_state->reply,
                                                   encode_bridge_failure(failure).c_str());
}

bool BridgeReply::answered() const { return m_state->answered; }

}  // namespace quorvel
