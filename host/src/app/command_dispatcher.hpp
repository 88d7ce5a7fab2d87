#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "bridge_reply.hpp"
#include "bridge_request.hpp"
#include "permission_table.hpp"

namespace quorvel {

class AppWindow;

// One admitted call, as a handler sees it.
struct CommandCall {
  std::string_view label;  // the calling window
  AppWindow& window;
  // Always an object. Wiped when the handler returns: copy what you keep.
  const nlohmann::json& args;
  BridgeReply reply;  // answer exactly once, now or later
};

using CommandHandler = std::function<void(const CommandCall& call)>;

// The command table and the bridge's gates in front of it.
class CommandDispatcher {
 public:
  explicit CommandDispatcher(PermissionTable permissions) : m_permissions(std::move(permissions)) {}

  void add(std::string name, CommandHandler handler);
  // A command that is known (and permission-checked) but has no handler in
  // this version: it answers "Not available" (code "not_available").
  void add_unavailable(std::string name);
  bool knows(std::string_view name) const;

  void dispatch(AppWindow& window, std::optional<std::string> message,
                const BridgeReply& reply) const;

 private:
  void run(AppWindow& window, const Result<BridgeRequest, BridgeFailure>& request,
           const BridgeReply& reply) const;

  PermissionTable m_permissions;
  std::map<std::string, CommandHandler, std::less<>> m_handlers;
  std::set<std::string, std::less<>> m_unavailable;
};

}  // namespace quorvel
