/*
 * Turns a raw bridge message into a call of the handler registered under the command's name. A
 * call from a window is first reduced to a Caller, then admit_bridge_call judges it with the name
 * table and the permissions, and run() either passes on its refusal or invokes the handler.
 * Handlers get views and references into the request, which lives only until dispatch returns.
 */
#include "command_dispatcher.hpp"

#include <glib.h>

#include "app_window.hpp"
#include "bridge_request.hpp"
#include "secret_memory.hpp"

namespace quorvel {

void CommandDispatcher::add(std::string name, CommandHandler handler) {
  // Adding a name again replaces its earlier handler.
  m_handlers.insert_or_assign(std::move(name), std::move(handler));
}

void CommandDispatcher::add_unavailable(std::string name) { m_unavailable.insert(std::move(name)); }

bool CommandDispatcher::knows(std::string_view name) const {
  return m_handlers.contains(name) || m_unavailable.contains(name);
}

void CommandDispatcher::dispatch(AppWindow& window, std::optional<SecretString> message,
                                 const BridgeReply& reply) const {
  // Caller holds only a view, so this local string must outlive the nested dispatch.
  const std::string uri = window.page_uri();
  dispatch(Caller{.page_uri = uri, .label = window.label(), .window = &window}, std::move(message),
           reply);
}

void CommandDispatcher::dispatch(const Caller& caller, std::optional<SecretString> message,
                                 const BridgeReply& reply) const {
  const BridgeCall call{caller.page_uri,
                        message ? std::optional<std::string_view>(message->view()) : std::nullopt,
                        caller.label};
  Result<BridgeRequest, BridgeFailure> request = admit_bridge_call(
      call, [this](std::string_view name) { return knows(name); }, m_permissions);
  // The message text and the request wipe themselves when they go.
  run(caller, request, reply);
}

void CommandDispatcher::run(const Caller& caller,
                            const Result<BridgeRequest, BridgeFailure>& request,
                            const BridgeReply& reply) const {
  if (!request) {
    const std::string_view refusal = request.error().message;
    g_debug("Bridge call from window %.*s refused: %.*s", static_cast<int>(caller.label.size()),
            caller.label.data(), static_cast<int>(refusal.size()), refusal.data());
    reply.fail(request.error());
    return;
  }
  const auto handler = m_handlers.find(request->command);
  // The name was admitted but has no handler, as after add_unavailable. A name in both tables runs
  // its handler.
  if (handler == m_handlers.end()) {
    reply.fail(bridge_error::kNotAvailable);
    return;
  }
  handler->second(CommandCall{caller.label, caller.window, request->args, reply});
}

}  // namespace quorvel
