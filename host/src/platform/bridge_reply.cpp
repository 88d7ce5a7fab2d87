#include "bridge_reply.hpp"

#include <jsc/jsc.h>

#include <memory>
#include <string>
#include <utility>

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
  explicit State(Deliver d) : deliver(std::move(d)) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (!answered) deliver({.ok = false, .text = encode_bridge_failure(bridge_error::kNoReply)});
  }

  Deliver deliver;
  bool answered = false;
};

BridgeReply::BridgeReply(WebKitScriptMessageReply* reply)
    : BridgeReply([page = std::shared_ptr<WebKitScriptMessageReply>(
                       webkit_script_message_reply_ref(reply), webkit_script_message_reply_unref)](
                      const Answer& answer) {
        if (!answer.ok) {
          const std::string error(answer.text);
          webkit_script_message_reply_return_error_message(page.get(), error.c_str());
          return;
        }
        // A reply may carry the session: the NUL-terminated copy is wiped.
        const SecretString text(answer.text);
        auto value =
            GObjectPtr<JSCValue>::adopt(jsc_value_new_string(reply_context(), text.c_str()));
        webkit_script_message_reply_return_value(page.get(), value.get());
      }) {}

BridgeReply::BridgeReply(Deliver deliver) : m_state(std::make_shared<State>(std::move(deliver))) {}

void BridgeReply::ok(std::string_view json) const {
  if (m_state->answered) return;
  m_state->answered = true;
  m_state->deliver({.ok = true, .text = json});
}

void BridgeReply::fail(const BridgeFailure& failure) const {
  if (m_state->answered) return;
  m_state->answered = true;
  m_state->deliver({.ok = false, .text = encode_bridge_failure(failure)});
}

bool BridgeReply::answered() const { return m_state->answered; }

}  // namespace quorvel
