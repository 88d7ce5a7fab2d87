/*
 * Builds the product's AppConfig from build constants and the user's base directories. Fields not
 * set here, such as permissions and link_opener, keep the struct's defaults.
 */
#include "app_config.hpp"

#include <glib.h>

#include "build_config.hpp"
#include "gobject_ptr.hpp"
#include "process_restart.hpp"

namespace quorvel {
namespace {

// Stops the build on a third format, which the two-way choice below would otherwise turn into
// kProgram.
static_assert(build_config::kPackageFormat == "program" || build_config::kPackageFormat == "deb");

}  // namespace

AppConfig default_app_config(AssetTable assets) {
  AppConfig config;
  config.app_id = build_config::kAppId;
  config.version = build_config::kVersion;
  config.service_origin = build_config::kServiceOrigin;
  config.developer_extras = build_config::kDeveloperExtras;
  config.assets = assets;
  config.updater.endpoint = build_config::kUpdateEndpoint;
  config.updater.public_key = build_config::kUpdatePublicKey;
  config.updater.current_version = build_config::kVersion;
  config.updater.package_format =
      build_config::kPackageFormat == "deb" ? PackageFormat::kDeb : PackageFormat::kProgram;
  config.updater.program_path = launched_program_path();
  // Program first, then its argument: pkexec runs the helper as root once polkit authorizes it.
  config.updater.system_installer = {"/usr/bin/pkexec",
                                     std::string(build_config::kInstallUpdateHelper)};
  // GLib allocates each joined path, so the holders own them until return and the config takes
  // string copies.
  const GCharPtr data_dir(g_build_filename(g_get_user_data_dir(), config.app_id.c_str(), nullptr));
  const GCharPtr cache_dir(
      g_build_filename(g_get_user_cache_dir(), config.app_id.c_str(), nullptr));
  const GCharPtr config_dir(
      g_build_filename(g_get_user_config_dir(), config.app_id.c_str(), nullptr));
  config.data_dir = data_dir.get();
  config.cache_dir = cache_dir.get();
  // Being non-empty, this makes open_main_window restore and save the window's geometry.
  config.config_dir = config_dir.get();
  return config;
}

}  // namespace quorvel
