#include <cstddef>
#include <string>
#include <string_view>

#include "app_window.hpp"
#include "bridge_error.hpp"
#include "builtin_commands.hpp"
#include "secret_memory.hpp"
#include "session_vault.hpp"

// The session commands hand the user's bearer token between the page and
// the secret store: never log it, never keep it after the reply.

namespace quorvel {
namespace {

constexpr std::size_t kMaxSessionBytes = 16384;

constexpr BridgeFailure kSessionTooLarge{BridgeErrorCode::kInvalidArguments, "Session too large"};
constexpr BridgeFailure kSessionAccessDenied{BridgeErrorCode::kDenied, "Session access denied"};
constexpr BridgeFailure kStoreUnavailable{BridgeErrorCode::kVaultUnavailable,
                                          "Credential store unavailable"};
constexpr BridgeFailure kCouldNotRestore{BridgeErrorCode::kFailed, "Could not restore session"};
constexpr BridgeFailure kCouldNotSave{BridgeErrorCode::kFailed, "Could not save session"};
constexpr BridgeFailure kCouldNotRemove{BridgeErrorCode::kFailed, "Could not remove session"};

// Only the main window holds the session, whatever the permission table
// says.
bool may_use_session(const CommandCall& call) { return call.label == kMainLabel; }

// Answers a write or a delete.
void answer(const BridgeReply& reply, VaultStatus status, const BridgeFailure& failure) {
  switch (status) {
    case VaultStatus::kOk:
      reply.ok("null");
      return;
    case VaultStatus::kUnavailable:
      reply.fail(kStoreUnavailable);
      return;
    case VaultStatus::kFailed:
      reply.fail(failure);
      return;
  }
  reply.fail(failure);
}

}  // namespace

void register_session_commands(CommandDispatcher& dispatcher, const SessionStore& vault) {
  dispatcher.add("read_session", [&vault](const CommandCall& call) {
    if (!may_use_session(call)) {
      call.reply.fail(kSessionAccessDenied);
      return;
    }
    vault.read([reply = call.reply](VaultRead read) {
      if (read.status == VaultStatus::kUnavailable) {
        reply.fail(kStoreUnavailable);
      } else if (read.status == VaultStatus::kFailed) {
        reply.fail(kCouldNotRestore);
      } else if (!read.secret) {
        reply.ok("null");
      } else {
        const SecretString json = SecretString::json_quoted(read.secret->view());
        read.secret->clear();
        reply.ok(json.view());
      }
    });
  });

  dispatcher.add("write_session", [&vault](const CommandCall& call) {
    const auto value = call.args.find("value");
    const bool is_text = value != call.args.end() && value->is_string();
    // The size comes first, even before the window: an oversized write is
    // refused the same way from everywhere.
    if (is_text && value->get_ref<const std::string&>().size() > kMaxSessionBytes) {
      call.reply.fail(kSessionTooLarge);
      return;
    }
    if (!may_use_session(call)) {
      call.reply.fail(kSessionAccessDenied);
      return;
    }
    if (!is_text) {
      call.reply.fail(bridge_error::kInvalidArguments);
      return;
    }
    vault.write(SecretString(value->get_ref<const std::string&>()),
                [reply = call.reply](VaultStatus status) { answer(reply, status, kCouldNotSave); });
  });

  dispatcher.add("delete_session", [&vault](const CommandCall& call) {
    if (!may_use_session(call)) {
      call.reply.fail(kSessionAccessDenied);
      return;
    }
    vault.remove(
        [reply = call.reply](VaultStatus status) { answer(reply, status, kCouldNotRemove); });
  });
}

}  // namespace quorvel
