#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "asset_table.hpp"
#include "command_dispatcher.hpp"
#include "link_opener.hpp"
#include "permission_table.hpp"
#include "updater.hpp"

namespace quorvel {

// Everything the application is built from. The product takes it from the
// build settings (default_app_config); tests change fields through the same
// constructor seam.
struct AppConfig {
  std::string app_id;
  std::string version;
  std::string service_origin;
  bool developer_extras = false;
  AssetTable assets;
  PermissionTable permissions = PermissionTable::desktop_default();
  // Extra bridge commands, on top of the built-in ones.
  std::vector<std::pair<std::string, CommandHandler>> extra_commands;
  std::shared_ptr<LinkOpener> link_opener = std::make_shared<DesktopLinkOpener>();
  // Endpoint, key and the program file to replace; tests point it at their
  // own server, key, CA and a copy of a program.
  UpdaterSettings updater;
  std::string data_dir;    // web data and the app's own state files
  std::string cache_dir;   // web caches
  std::string config_dir;  // settings the app keeps for itself (window geometry)
};

// The build settings, with data in $XDG_DATA_HOME/<app id>/, caches in
// $XDG_CACHE_HOME/<app id>/ and settings in $XDG_CONFIG_HOME/<app id>/.
AppConfig default_app_config(AssetTable assets);

}  // namespace quorvel
