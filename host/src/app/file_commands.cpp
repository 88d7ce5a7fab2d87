/*
 * Checks a save_file call step by step, then announces the download to the file saver before the
 * page starts it. A check that fails replies and returns before the saver is called, so a rejected
 * call announces nothing.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "bridge_error.hpp"
#include "builtin_commands.hpp"
#include "download_announcements.hpp"
#include "download_name.hpp"

namespace quorvel {
namespace {

constexpr BridgeFailure kInvalidFileName{BridgeErrorCode::kInvalidArguments, "Invalid file name"};
constexpr BridgeFailure kInvalidFileUrl{BridgeErrorCode::kInvalidArguments,
                                        "Not an object URL of the app"};

// The boolean argument `key`: false when absent, nothing when not a boolean.
std::optional<bool> flag_arg(const nlohmann::json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end()) return false;
  if (!it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

void save_file(FileSaver& saver, const CommandCall& call) {
  // The main window's top page only, whatever the table grants.
  if (call.label != kMainLabel) {
    call.reply.fail(bridge_error::kDenied);
    return;
  }
  const auto url = call.args.find("url");
  const auto name = call.args.find("name");
  const std::optional<bool> private_file = flag_arg(call.args, "private");
  const std::optional<bool> open_after = flag_arg(call.args, "openAfter");
  // The flags are tested for presence, not value: "private": false passes, while "private": "yes"
  // or null yields nothing and is refused. The string checks must come before get_ref below, which
  // throws on another type.
  if (url == call.args.end() || !url->is_string() || name == call.args.end() ||
      !name->is_string() || !private_file || !open_after) {
    call.reply.fail(bridge_error::kInvalidArguments);
    return;
  }
  if (!is_app_blob_url(url->get_ref<const std::string&>())) {
    call.reply.fail(kInvalidFileUrl);
    return;
  }
  std::optional<std::string> base = download_base_name(name->get_ref<const std::string&>());
  if (!base) {
    call.reply.fail(kInvalidFileName);
    return;
  }
  // The URL is copied out because the argument strings are wiped once the handler returns.
  Result<void> announced =
      saver.announce(url->get<std::string>(), SaveRequest{.name = std::move(*base),
                                                          .private_file = *private_file,
                                                          .open_after = *open_after});
  if (!announced) {
    call.reply.fail(BridgeErrorCode::kFailed, announced.error().message);
    return;
  }
  // Success means only that the announcement was accepted, not that a file was saved.
  call.reply.ok("null");
}

}  // namespace

void register_file_commands(CommandDispatcher& dispatcher, const CommandEnvironment& environment) {
  // Captures a reference into the services, not the environment, so the services must outlive this
  // handler.
  dispatcher.add("save_file", [&saver = environment.services.file_saver](const CommandCall& call) {
    save_file(saver, call);
  });
}

}  // namespace quorvel
