/*
 * Registers the page's commands for finding, installing and releasing an update. A successful
 * check gives the page a numeric handle with the update's details, and the other two commands take
 * that handle back to name the update they mean. Each handler checks the calling window first;
 * check and install then answer from the updater's callback, release at once.
 */
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "app_window.hpp"
#include "bridge_error.hpp"
#include "builtin_commands.hpp"
#include "updater.hpp"

namespace quorvel {
namespace {

// Updates are offered to and installed from the main window only, whatever
// the permission table says.
bool may_update(const CommandCall& call) { return call.label == kMainLabel; }

// The "handle" argument: a positive integer.
std::optional<std::int64_t> handle_of(const CommandCall& call) {
  const auto handle = call.args.find("handle");
  if (handle == call.args.end() || !handle->is_number_integer()) return std::nullopt;
  const auto value = handle->get<std::int64_t>();
  // An unsigned value too big for the signed type turns negative in the conversion above, so 2^63
  // is refused here along with 0.
  if (value <= 0) return std::nullopt;
  return value;
}

// The handle of a call about a found update; when the call may not go on,
// it is answered here and nothing is returned.
std::optional<std::int64_t> accepted_handle(const CommandCall& call) {
  // The window is checked before the argument, so a wrong window is told it is denied even when
  // its handle is malformed.
  if (!may_update(call)) {
    call.reply.fail(bridge_error::kDenied);
    return std::nullopt;
  }
  const std::optional<std::int64_t> handle = handle_of(call);
  if (!handle) call.reply.fail(bridge_error::kInvalidArguments);
  return handle;
}

nlohmann::json describe(const FoundUpdate& update) {
  return {{"handle", update.handle},
          {"version", update.version},
          {"currentVersion", update.current_version},
          {"date", update.date},
          {"body", update.body}};
}

}  // namespace

void register_update_commands(CommandDispatcher& dispatcher,
                              const CommandEnvironment& environment) {
  // The handlers keep this reference, so the updater must outlive them.
  Updater& updater = environment.services.updater;

  dispatcher.add("check_update", [&updater](const CommandCall& call) {
    if (!may_update(call)) {
      call.reply.fail(bridge_error::kDenied);
      return;
    }
    // The callback holds its own copy of the reply, so it does not need `call` to exist when the
    // result arrives.
    updater.check([reply = call.reply](Result<std::optional<FoundUpdate>> found) {
      if (!found) {
        reply.fail(BridgeErrorCode::kFailed, found.error().message);
      } else if (!found->has_value()) {
        // Finding no update is a success with a null result, not a failure.
        reply.ok("null");
      } else {
        reply.ok(describe(**found).dump());
      }
    });
  });

  dispatcher.add("install_update", [&updater](const CommandCall& call) {
    const std::optional<std::int64_t> handle = accepted_handle(call);
    if (!handle) return;
    updater.install(*handle, [reply = call.reply](const Result<void>& installed) {
      if (installed) {
        reply.ok("null");
      } else {
        reply.fail(BridgeErrorCode::kFailed, installed.error().message);
      }
    });
  });

  dispatcher.add("release_update", [&updater](const CommandCall& call) {
    const std::optional<std::int64_t> handle = accepted_handle(call);
    if (!handle) return;
    updater.release(*handle);
    call.reply.ok("null");
  });
}

}  // namespace quorvel
