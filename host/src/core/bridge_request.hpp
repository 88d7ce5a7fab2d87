#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bridge_error.hpp"
#include "permission_table.hpp"
#include "result.hpp"
#include "secret_memory.hpp"

namespace quorvel {

// A decoded call. Its arguments may carry a secret (write_session): every
// string in them is wiped when the request goes away, whichever way the
// call ends.
struct BridgeRequest {
  BridgeRequest(std::string command_name, nlohmann::json arguments)
      : command(std::move(command_name)), args(std::move(arguments)) {}
  BridgeRequest(BridgeRequest&& other) noexcept = default;
  BridgeRequest(const BridgeRequest&) = delete;
  BridgeRequest& operator=(const BridgeRequest&) = delete;
  BridgeRequest& operator=(BridgeRequest&&) = delete;
  ~BridgeRequest() { wipe_json_strings(args); }

  std::string command;
  nlohmann::json args;  // always an object
};

// The largest bridge message and its deepest nesting of objects and arrays
// (the call itself counts as one). Larger or deeper messages are refused
// before they are parsed: nothing the interface sends comes near either.
inline constexpr std::size_t kMaxBridgeMessageBytes = std::size_t{256} * 1024;
inline constexpr std::size_t kMaxBridgeMessageDepth = 32;

// Decodes `{"command": string, "args": object (optional)}`. The text is
// read without nlohmann's parser (see read_json): no copy of a string in it
// outlives the request unwiped.
Result<BridgeRequest, BridgeFailure> decode_bridge_request(std::string_view text);

// What the host knows about one incoming call.
struct BridgeCall {
  std::string_view page_uri;                // the calling view's current URI
  std::optional<std::string_view> message;  // absent when the page sent no string
  std::string_view label;                   // the calling window
};

// The bridge's gates, in order: the page is served from the asset table, the
// message decodes, the command exists, and the permission table grants it to
// the calling window.
Result<BridgeRequest, BridgeFailure> admit_bridge_call(
    const BridgeCall& call, const std::function<bool(std::string_view)>& is_known,
    const PermissionTable& permissions);

}  // namespace quorvel
