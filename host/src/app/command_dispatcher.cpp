#include "command_dispatcher.hpp"

#include <glib.h>

#include "app_window.hpp"
#include "bridge_request.hpp"
#include "secret_memory.hpp"

namespace quorvel {

void CommandDispatcher::add(std::string name, CommandHandler handler) {
  m_handlers.insert_or_assign(std::move(name), std::move(handler));
}

void CommandDispatcher::add_unavailable(std::string name) { m_unavailable.insert(std::move(name)); }

bool CommandDispatcher::knows(std::string_view name) const {
  return m_handlers.contains(name) || m_unavailable.contains(name);
}

void CommandDispatcher::dispatch(AppWindow& window, std::optional<std::string> message,
                                 const BridgeReply& reply) const {
  const std::string uri = window.page_uri();
  const BridgeCall call{uri, message ? std::optional<std::string_view>(*message) : std::nullopt,
                        window.label()};
  Result<BridgeRequest, BridgeFailure> request = admit_bridge_call(
      call, [this](std::string_view name) { return knows(name); }, m_permissions);
  run(window, request, reply);
  // A request may carry a secret (write_session): its text and arguments
  // are wiped once the handler has taken what it needs.
  if (message) wipe_string(*message);
  if (request) wipe_json_strings(request->args);
}

void CommandDispatcher::run(AppWindow& window, const Result<BridgeRequest, BridgeFailure>& request,
                            const BridgeReply& reply) const {
  if (!request) {
    const std::string_view refusal = request.error().message;
    g_debug("Bridge call from window %s refused: %.*s", window.label().c_str(),
            static_cast<int>(refusal.size()), refusal.data());
    reply.fail(request.error());
    return;
  }
  const auto handler = m_handlers.find(request->command);
  if (handler == m_handlers.end()) {
    reply.fail(bridge_error::kNotAvailable);
    return;
  }
  handler->second(CommandCall{window.label(), window, request->args, reply});
}

}  // namespace quorvel
