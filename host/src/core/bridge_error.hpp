#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quorvel {

// Why a bridge call failed, as a stable code the page acts on. The page keeps
// the same list (client/core/host/host-error.ts); both are checked against
// bridge_contract.json.
enum class BridgeErrorCode {
  kDenied,            // this page or window may not do that
  kMalformedRequest,  // the message is not a call
  kUnknownCommand,
  kInvalidArguments,
  kNotAvailable,      // known, but not in this build or not on this desktop
  kVaultUnavailable,  // no secret store to keep the session in
  kFailed,            // the command ran and did not succeed
  kInternal,          // the host broke its own rules (no reply, an exception)
};

inline constexpr std::array kBridgeErrorCodes = {
    BridgeErrorCode::kDenied,         BridgeErrorCode::kMalformedRequest,
    BridgeErrorCode::kUnknownCommand, BridgeErrorCode::kInvalidArguments,
    BridgeErrorCode::kNotAvailable,   BridgeErrorCode::kVaultUnavailable,
    BridgeErrorCode::kFailed,         BridgeErrorCode::kInternal,
};

// The code as the page reads it: "denied", "malformed_request", ...
std::string_view to_string(BridgeErrorCode code);

// A failed call: its code and a short English text for people and logs. The
// text is not owned: a constant, or a string that outlives the answer.
struct BridgeFailure {
  BridgeErrorCode code;
  std::string_view message;
};

// The error text a failure reaches the relay as: {"code": ..., "message": ...}.
std::string encode_bridge_failure(const BridgeFailure& failure);

// The failures every command may meet.
namespace bridge_error {
inline constexpr BridgeFailure kDenied{BridgeErrorCode::kDenied, "Denied"};
inline constexpr BridgeFailure kNotPermitted{BridgeErrorCode::kDenied, "Not permitted"};
inline constexpr BridgeFailure kMalformedRequest{BridgeErrorCode::kMalformedRequest,
                                                 "Malformed request"};
// Too large or too deeply nested to be parsed at all.
inline constexpr BridgeFailure kInvalidRequest{BridgeErrorCode::kMalformedRequest,
                                               "Invalid request"};
inline constexpr BridgeFailure kUnknownCommand{BridgeErrorCode::kUnknownCommand, "Unknown command"};
inline constexpr BridgeFailure kInvalidArguments{BridgeErrorCode::kInvalidArguments,
                                                 "Invalid arguments"};
inline constexpr BridgeFailure kNotAvailable{BridgeErrorCode::kNotAvailable, "Not available"};
inline constexpr BridgeFailure kNoReply{BridgeErrorCode::kInternal, "No reply"};
inline constexpr BridgeFailure kInternal{BridgeErrorCode::kInternal, "Internal error"};
}  // namespace bridge_error

}  // namespace quorvel
