#pragma once

#include <memory>

#include "desktop_notifier.hpp"
#include "file_saver.hpp"
#include "link_opener.hpp"
#include "notification_permission_store.hpp"
#include "notification_prompt.hpp"
#include "session_vault.hpp"
#include "updater.hpp"

namespace quorvel {

// The services the host offers the interface besides its windows: the
// session vault, opening links in the browser, desktop notifications,
// saving files into Downloads and self-update.
struct ShellServices {
  SessionVault session_vault;
  std::shared_ptr<LinkOpener> link_opener;
  DesktopNotifier notifier;
  NotificationPermissionStore notification_permission;
  NotificationPrompt notification_prompt;
  FileSaver file_saver;
  Updater updater;
};

}  // namespace quorvel
