#include "bridge_error.hpp"

#include <nlohmann/json.hpp>

namespace quorvel {

std::string_view to_string(BridgeErrorCode code) {
  switch (code) {
    case BridgeErrorCode::kDenied:
      return "denied";
    case BridgeErrorCode::kMalformedRequest:
      return "malformed_request";
    case BridgeErrorCode::kUnknownCommand:
      return "unknown_command";
    case BridgeErrorCode::kInvalidArguments:
      return "invalid_arguments";
    case BridgeErrorCode::kNotAvailable:
      return "not_available";
    case BridgeErrorCode::kVaultUnavailable:
      return "vault_unavailable";
    case BridgeErrorCode::kFailed:
      return "failed";
    case BridgeErrorCode::kInternal:
      return "internal";
  }
  return "internal";
}

std::string encode_bridge_failure(const BridgeFailure& failure) {
  const nlohmann::json text{{"code", to_string(failure.code)}, {"message", failure.message}};
  // A text from the system (a GError) may hold invalid UTF-8; it is replaced,
  // never allowed to throw on its way to the page.
  return text.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quorvel
