#include "app_config.hpp"

#include <glib.h>

#include "build_config.hpp"
#include "gobject_ptr.hpp"

namespace quorvel {

AppConfig default_app_config(AssetTable assets) {
  AppConfig config;
  config.app_id = build_config::kAppId;
  config.version = build_config::kVersion;
  config.service_origin = build_config::kServiceOrigin;
  config.developer_extras = build_config::kDeveloperExtras;
  config.assets = assets;
  const GCharPtr data_dir(g_build_filename(g_get_user_data_dir(), config.app_id.c_str(), nullptr));
  const GCharPtr cache_dir(
      g_build_filename(g_get_user_cache_dir(), config.app_id.c_str(), nullptr));
  config.data_dir = data_dir.get();
  config.cache_dir = cache_dir.get();
  return config;
}

}  // namespace quorvel
