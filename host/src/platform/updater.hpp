#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "release_description.hpp"
#include "result.hpp"

namespace quorvel {

// Everything the updater works from. The product fills it from the build
// settings; tests give their own server, key, CA and program file.
struct UpdaterSettings {
  std::string endpoint;
  std::string public_key;  // Base64 of the minisign public key file
  std::string current_version;
  PackageFormat package_format = PackageFormat::kProgram;
  std::string program_path;  // the file a program update replaces
  // When set, the only CA trusted for update downloads (tests); otherwise
  // the system's trust store.
  std::string tls_ca_file;
  std::chrono::milliseconds check_timeout{15000};
  // The whole download of a package, however steadily its bytes arrive.
  std::chrono::milliseconds download_timeout{std::chrono::minutes(30)};
  unsigned io_timeout_seconds = 30;
  // Signatures must name the offered version and this build's target.
  bool require_signed_release = true;
  std::size_t max_description_bytes = std::size_t{1} << 20;  // 1 MiB
  std::size_t max_package_bytes = std::size_t{512} << 20;    // 512 MiB
  // The root side of a Debian package update (argv); it is given the
  // package's path, the version verified and the package's signature.
  std::vector<std::string> system_installer;
};

// What a check found, as the interface sees it.
struct FoundUpdate {
  std::int64_t handle = 0;
  std::string version;
  std::string current_version;
  std::string date;
  std::string body;
};

inline constexpr std::string_view kUnknownUpdate = "Unknown update";

// Checks the update endpoint, then downloads, verifies and installs a
// found update. Network, verification and disk work runs on the worker
// pool; every answer comes on the main loop, and the updater must be used
// from the main loop only. Found updates are kept under a handle until
// released.
class Updater {
 public:
  explicit Updater(const UpdaterSettings& settings);

  // Answers nullopt when the running version is current.
  void check(std::function<void(Result<std::optional<FoundUpdate>>)> done);
  // Succeeds once the new version is installed (it runs after a restart).
  void install(std::int64_t handle, std::function<void(Result<void>)> done);
  // Forgets a handle; unknown handles are ignored.
  void release(std::int64_t handle);
  // Ends a download in progress (the install then fails); once the package
  // is verified and being installed, it runs to its end.
  void cancel_install();

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

}  // namespace quorvel
