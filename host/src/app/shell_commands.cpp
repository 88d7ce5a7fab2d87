/*
 * Lets a page open external links and show desktop notifications. Each handler checks its
 * arguments, calls the matching shell service and turns the outcome into a reply. The stored
 * permission links the notification commands: the request command writes the user's answer, and
 * showing a notification reads it. That request is the one command here that replies later, from
 * the prompt's callback.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "app_window.hpp"
#include "bridge_error.hpp"
#include "builtin_commands.hpp"
#include "external_link.hpp"

namespace quorvel {
namespace {

constexpr BridgeFailure kNoNotificationService{BridgeErrorCode::kNotAvailable,
                                               "Notifications are not available"};
constexpr BridgeFailure kCouldNotShow{BridgeErrorCode::kFailed, kCouldNotShowNotification};
constexpr BridgeFailure kNotificationsNotPermitted{BridgeErrorCode::kDenied,
                                                   "Notifications are not permitted"};

// Replies carry JSON text, so a plain word needs its quotes: granted becomes "granted" with them.
std::string json_string(std::string_view text) { return nlohmann::json(text).dump(); }

// The string argument `key`, or nothing when absent or not a string.
const std::string* string_arg(const nlohmann::json& args, const char* key) {
  const auto it = args.find(key);
  // The pointer leads into args, whose strings are wiped when the handler returns, so it must not
  // be kept.
  return it != args.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// A failed save is only logged; the page is still told what the user chose.
void save_answer(const NotificationPermissionStore& store, NotificationPermission answer) {
  if (Result<void> saved = store.save(answer); !saved) {
    g_warning("Could not save the notification permission: %s", saved.error().message.c_str());
  }
}

void open_external(ShellServices& services, const CommandCall& call) {
  const std::string* url = string_arg(call.args, "url");
  // The link is checked before the opener sees it; a missing or non-string url gets the same
  // refusal.
  if (url == nullptr || !check_external_link(*url)) {
    call.reply.fail(BridgeErrorCode::kInvalidArguments, kInvalidExternalLink);
    return;
  }
  if (Result<void> opened = open_external_link(*services.link_opener, *url); !opened) {
    call.reply.fail(BridgeErrorCode::kFailed, opened.error().message);
    return;
  }
  call.reply.ok("null");
}

void show_notification(ShellServices& services, const CommandCall& call) {
  const std::string* title = string_arg(call.args, "title");
  const std::string* body = string_arg(call.args, "body");
  // The body may be left out, but one that is present must be a string: null or a number is
  // refused.
  const bool body_ok = body != nullptr || !call.args.contains("body");
  if (title == nullptr || title->empty() || !body_ok) {
    call.reply.fail(bridge_error::kInvalidArguments);
    return;
  }
  // The store is asked on every call, so a page cannot skip the permission by calling this command
  // directly. Bad arguments are reported first, whatever the permission.
  if (services.notification_permission.load() != NotificationPermission::kGranted) {
    call.reply.fail(kNotificationsNotPermitted);
    return;
  }
  const auto shown = services.notifier.show(*title, body != nullptr ? *body : "");
  if (!shown) {
    call.reply.fail(shown.error() == NotifyFailure::kNoService ? kNoNotificationService
                                                               : kCouldNotShow);
    return;
  }
  call.reply.ok("null");
}

}  // namespace

void register_shell_commands(CommandDispatcher& dispatcher, const CommandEnvironment& environment) {
  // The handlers keep this reference, so the services must outlive the dispatcher's use of them.
  ShellServices& services = environment.services;

  dispatcher.add("open_external",
                 [&services](const CommandCall& call) { open_external(services, call); });

  dispatcher.add("notification_permission", [&services](const CommandCall& call) {
    call.reply.ok(json_string(to_string(services.notification_permission.load())));
  });

  dispatcher.add("request_notification_permission", [&services](const CommandCall& call) {
    // An earlier grant is answered at once, without a dialog.
    if (services.notification_permission.load() == NotificationPermission::kGranted) {
      call.reply.ok(json_string("granted"));
      return;
    }
    // The user asked through the interface, so a "not now" from an earlier
    // run does not stop the question from being asked again.
    const BridgeReply reply = call.reply;
    // The answer may come after this handler has returned, so the callback holds its own copy of
    // the reply and nothing from call.
    services.notification_prompt.ask(
        call.window->gtk_window(), [&services, reply](PromptAnswer answer) {
          if (answer == PromptAnswer::kAllow) {
            save_answer(services.notification_permission, NotificationPermission::kGranted);
            reply.ok(json_string("granted"));
            return;
          }
          // Closing the dialog decides nothing for the next time.
          if (answer == PromptAnswer::kNotNow) {
            save_answer(services.notification_permission, NotificationPermission::kDenied);
          }
          // "Not now" and a closed dialog both read as denied to the page, though only the former
          // is stored.
          reply.ok(json_string("denied"));
        });
  });

  dispatcher.add("show_notification",
                 [&services](const CommandCall& call) { show_notification(services, call); });
}

}  // namespace quorvel
