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
#include "secret_memory.hpp"

namespace quorvel {

class AppWindow;

// One admitted call, as a handler sees it.
struct CommandCall {
  std::string_view label;  // the calling window
  // That window; null only for a call dispatched without one (see
  // CommandDispatcher::dispatch), which no window-bound command gets.
  AppWindow* window;
  // Always an object. Its strings are wiped when the handler returns: copy
  // what you keep.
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

  // A call from the page of `window`.
  void dispatch(AppWindow& window, std::optional<SecretString> message,
                const BridgeReply& reply) const;

  // Who makes a call: the page's URI, the window's label and the window.
  struct Caller {
    std::string_view page_uri;
    std::string_view label;
    AppWindow* window = nullptr;
  };
  // The same path for a caller given by its parts; `window` may be null
  // for commands that do not touch the window.
  void dispatch(const Caller& caller, std::optional<SecretString> message,
                const BridgeReply& reply) const;

 private:
  void run(const Caller& caller, const Result<BridgeRequest, BridgeFailure>& request,
           const BridgeReply& reply) const;

  PermissionTable m_permissions;
  std::map<std::string, CommandHandler, std::less<>> m_handlers;
  std::set<std::string, std::less<>> m_unavailable;
};

}  // namespace quorvel
