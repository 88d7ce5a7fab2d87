#include "bridge_request.hpp"

#include <optional>
#include <string>
#include <utility>

#include "app_origin.hpp"
#include "json_reader.hpp"
#include "secret_memory.hpp"

namespace quorvel {

namespace {

// Wipes a decoded message's strings when decoding ends, however it ends.
class WipedOnExit {
 public:
  explicit WipedOnExit(nlohmann::json& value) : m_value(value) {}
  WipedOnExit(const WipedOnExit&) = delete;
  WipedOnExit& operator=(const WipedOnExit&) = delete;
  ~WipedOnExit() { wipe_json_strings(m_value); }

 private:
  nlohmann::json& m_value;
};

// Whether the JSON text nests objects and arrays no deeper than
// `max_depth`. Brackets inside strings are text; the scan does not check
// the rest of the syntax, the parser does.
bool nesting_within(std::string_view text, std::size_t max_depth) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      if (++depth > max_depth) return false;
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace

Result<BridgeRequest, BridgeFailure> decode_bridge_request(std::string_view text) {
  // Bounded before the parser sees it: size and nesting cost memory and
  // stack in every later walk over the value.
  if (text.size() > kMaxBridgeMessageBytes || !nesting_within(text, kMaxBridgeMessageDepth)) {
    return bridge_error::kInvalidRequest;
  }
  std::optional<nlohmann::json> message = read_json(text, kMaxBridgeMessageDepth);
  if (!message) return bridge_error::kMalformedRequest;
  // Everything but the arguments taken out is wiped on the way out.
  const WipedOnExit wiped(*message);
  if (!message->is_object()) return bridge_error::kMalformedRequest;

  const auto command = message->find("command");
  if (command == message->end() || !command->is_string() ||
      command->get_ref<const std::string&>().empty()) {
    return bridge_error::kMalformedRequest;
  }
  nlohmann::json args = nlohmann::json::object();
  if (const auto given = message->find("args"); given != message->end()) {
    if (!given->is_object()) return bridge_error::kMalformedRequest;
    args = std::move(*given);
  }
  return BridgeRequest(command->get<std::string>(), std::move(args));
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
