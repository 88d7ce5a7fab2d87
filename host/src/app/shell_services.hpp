#pragma once

#include <memory>

#include "desktop_notifier.hpp"
#include "link_opener.hpp"
#include "notification_permission_store.hpp"
#include "notification_prompt.hpp"
#include "session_vault.hpp"

namespace quorvel {

// The services the host offers the interface besides its windows: the
// session vault, opening links in the browser and desktop notifications.
// (Self-update joins them with the updater.)
struct ShellServices {
  SessionVault session_vault;
  std::shared_ptr<LinkOpener> link_opener;
  DesktopNotifier notifier;
  NotificationPermissionStore notification_permission;
  NotificationPrompt notification_prompt;
};

}  // namespace quorvel
