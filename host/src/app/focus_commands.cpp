#include <glib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "app_window.hpp"
#include "bridge_error.hpp"
#include "builtin_commands.hpp"
#include "focus_alert.hpp"
#include "focus_window.hpp"
#include "window_manager.hpp"

namespace quorvel {
namespace {

constexpr BridgeFailure kInvalidDeadline{BridgeErrorCode::kInvalidArguments, "Invalid deadline"};
constexpr BridgeFailure kCouldNotOpenFocusWindow{BridgeErrorCode::kFailed,
                                                 "Could not open the focus window"};
constexpr BridgeFailure kCouldNotCloseFocusWindow{BridgeErrorCode::kFailed,
                                                  "Could not close the focus window"};
constexpr BridgeFailure kUnknownAction{BridgeErrorCode::kInvalidArguments, "Unknown action"};
constexpr BridgeFailure kCouldNotReopen{BridgeErrorCode::kFailed, "Could not reopen Quorvel"};
constexpr BridgeFailure kCouldNotDeliver{BridgeErrorCode::kFailed, "Could not deliver the action"};

constexpr const char* kAlertTitle = "Sessão de foco";
constexpr const char* kAlertBody = "Seu tempo de foco terminou.";

// The event that carries a focus window action to the main window.
constexpr std::string_view kActionEvent = "focus-widget:action";
constexpr std::string_view kHideAction = "hide";
constexpr std::array<std::string_view, 3> kForwardedActions = {"open", "seal", "abort"};

// The deadline argument as whole milliseconds; nothing when it is not a
// whole number that fits.
std::optional<std::int64_t> whole_millis(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    const auto millis = value.get<std::uint64_t>();
    if (millis > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(millis);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

bool is_forwarded(std::string_view action) {
  return std::ranges::find(kForwardedActions, action) != kForwardedActions.end();
}

// Sends the action to the main window's page once that page has loaded (at
// once when it has), then answers the call.
void deliver_action(AppWindow& main, std::string action, const BridgeReply& reply) {
  main.after_page_load([action = std::move(action), reply](AppWindow* window) {
    if (window == nullptr || !window->emit(kActionEvent, nlohmann::json(action).dump())) {
      reply.fail(kCouldNotDeliver);
      return;
    }
    reply.ok("null");
  });
}

void schedule_focus(FocusAlert& alert, const DesktopNotifier& notifier, const CommandCall& call) {
  if (call.label != kMainLabel) {
    call.reply.fail(bridge_error::kDenied);
    return;
  }
  // Before the deadline is even read: any call, a refused one included,
  // cancels the alerts armed before it.
  const std::uint64_t generation = alert.advance();
  const auto deadline = call.args.find("deadline");
  if (deadline == call.args.end() || deadline->is_null()) {
    g_debug("Focus alert cancelled");
    call.reply.ok("null");
    return;
  }
  const std::optional<std::int64_t> deadline_ms = whole_millis(*deadline);
  const std::optional<std::uint64_t> delay =
      deadline_ms ? focus_alert_delay(epoch_millis_now(), *deadline_ms) : std::nullopt;
  if (!delay) {
    call.reply.fail(kInvalidDeadline);
    return;
  }
  try {
    alert.arm(generation, std::chrono::milliseconds(*delay), [&notifier] {
      // A failure is logged by the notifier; the alert has no one to tell.
      static_cast<void>(notifier.show(kAlertTitle, kAlertBody));
    });
    g_debug("Focus alert armed for %" G_GINT64_FORMAT, static_cast<gint64>(*deadline_ms));
  } catch (const std::system_error& error) {
    // The session goes on without its alert; the page has nothing to fix.
    g_warning("Could not arm the focus alert: %s", error.what());
  }
  call.reply.ok("null");
}

void set_focus_widget(WindowManager& windows, const CommandCall& call) {
  if (call.label != kMainLabel) {
    call.reply.fail(bridge_error::kDenied);
    return;
  }
  const auto active = call.args.find("active");
  if (active == call.args.end() || !active->is_boolean()) {
    call.reply.fail(bridge_error::kInvalidArguments);
    return;
  }
  const bool wanted = active->get<bool>();
  if (windows.find(kFocusLabel) != nullptr) {
    // Already open while wanted: its page follows the session by itself.
    // Closed at once when not, so an "open" right after finds no window
    // still on its way out.
    if (!wanted && !windows.destroy(kFocusLabel)) {
      call.reply.fail(kCouldNotCloseFocusWindow);
      return;
    }
    call.reply.ok("null");
    return;
  }
  if (wanted) {
    const Result<AppWindow*> opened =
        windows.open(focus_window_spec(focus_window_position_for(call.window->gtk_window())));
    if (!opened) {
      g_warning("Could not open the focus window: %s", opened.error().message.c_str());
      call.reply.fail(kCouldNotOpenFocusWindow);
      return;
    }
  }
  call.reply.ok("null");
}

void focus_widget_action(WindowManager& windows,
                         const std::function<Result<AppWindow*>()>& open_main_window,
                         const CommandCall& call) {
  if (call.label != kFocusLabel) {
    call.reply.fail(bridge_error::kDenied);
    return;
  }
  const auto action = call.args.find("action");
  const std::string text =
      action != call.args.end() && action->is_string() ? action->get<std::string>() : "";
  if (text == kHideAction) {
    if (!call.window->close()) {
      call.reply.fail(kCouldNotCloseFocusWindow);
      return;
    }
    call.reply.ok("null");
    return;
  }
  if (!is_forwarded(text)) {
    call.reply.fail(kUnknownAction);
    return;
  }

  AppWindow* main = windows.find(kMainLabel);
  if (main == nullptr) {
    // Closed while the session went on: it comes back as at start-up.
    Result<AppWindow*> reopened = open_main_window();
    if (!reopened) {
      g_warning("Could not reopen the main window: %s", reopened.error().message.c_str());
      call.reply.fail(kCouldNotReopen);
      return;
    }
    main = *reopened;
  }
  main->present();
  deliver_action(*main, text, call.reply);
}

void start_window_drag(const CommandCall& call) {
  if (call.label != kFocusLabel) {
    call.reply.fail(bridge_error::kDenied);
    return;
  }
  // Without the button held on the window there is nothing to drag: the
  // call then does nothing, which is no error for the page.
  call.window->begin_move_drag();
  call.reply.ok("null");
}

}  // namespace

void register_focus_commands(CommandDispatcher& dispatcher, const CommandEnvironment& environment) {
  FocusAlert& alert = environment.focus_alert;
  const DesktopNotifier& notifier = environment.services.notifier;
  // The window table exists once start-up has built it, before any call.
  const auto windows = environment.windows;
  const auto open_main_window = environment.open_main_window;

  dispatcher.add("schedule_focus", [&alert, &notifier](const CommandCall& call) {
    schedule_focus(alert, notifier, call);
  });
  dispatcher.add("set_focus_widget",
                 [windows](const CommandCall& call) { set_focus_widget(*windows(), call); });
  dispatcher.add("focus_widget_action", [windows, open_main_window](const CommandCall& call) {
    focus_widget_action(*windows(), open_main_window, call);
  });
  dispatcher.add("start_window_drag", start_window_drag);
}

}  // namespace quorvel
