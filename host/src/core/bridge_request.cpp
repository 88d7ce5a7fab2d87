#include "bridge_request.hpp"

#include "app_origin.hpp"

namespace quorvel {

Result<BridgeRequest, BridgeFailure> decode_bridge_request(std::string_view text) {
  nlohmann::json message = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) return bridge_error::kMalformedRequest;

  const auto command = message.find("command");
  if (command == message.end() || !command->is_string() ||
      command->get_ref<const std::string&>().empty()) {
    return bridge_error::kMalformedRequest;
  }
  BridgeRequest request{command->get<std::string>(), nlohmann::json::object()};
  if (const auto args = message.find("args"); args != message.end()) {
    if (!args->is_object()) return bridge_error::kMalformedRequest;
    request.args = std::move(*args);
  }
  return request;
}

Result<BridgeRequest, BridgeFailure> admit_bridge_call(
    const BridgeCall& call, const std::function<bool(std::string_view)>& is_known,
    const PermissionTable& permissions) {
  if (!is_app_page_uri(call.page_uri)) return bridge_error::kDenied;
  if (!call.message) return bridge_error::kMalformedRequest;
  Result<BridgeRequest, BridgeFailure> request = decode_bridge_request(*call.message);
  if (!request) return request;
  if (!is_known(request->command)) return bridge_error::kUnknownCommand;
  if (!permissions.grants(request->command, call.label)) return bridge_error::kNotPermitted;
  return request;
}

}  // namespace quorvel
