#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "minisign.hpp"
#include "result.hpp"

// The root side of a Debian package update. It trusts nothing its caller
// says: the package is checked again here, as the app checked it, against
// the release key this program was built with.

namespace quorvel {

// What the caller names: the package file, the version the app verified and
// the package's signature (Base64 of the signature file, as the release
// description carries it).
struct UpdateRequest {
  std::string package_path;
  std::string version;
  std::string signature_base64;
};

// What the checks run against. The program wires the compiled-in release
// key, dpkg-query and apt-get; tests give their own.
struct UpdateInstallTools {
  std::optional<MinisignPublicKey> release_key;  // none: every package is refused
  // The version of the package installed now.
  std::function<Result<std::string>()> installed_version;
  // Installs the root-owned copy at this path; true when it was installed.
  std::function<bool(const std::string& package_copy)> install;
  // Reads the package's control fields (dpkg-deb --field).
  std::string dpkg_deb = "/usr/bin/dpkg-deb";
  // Where the private folder for the copy is made.
  std::string scratch_folder = "/tmp";
};

inline constexpr std::string_view kUpdatePackageName = "quorvel";

// Reads the package once (a regular file reached without a symbolic link
// on the way, opened without blocking), verifies the signature with the
// release key, the signed version and the Debian target, writes exactly the
// verified bytes into a folder only this process can reach, checks the copy's
// control file (`Package: quorvel`, the signed version) and that the version
// is newer than the installed one, then installs that copy. The error says
// why for a log; the caller of the program only learns that it failed.
Result<void> install_verified_update(const UpdateRequest& request, const UpdateInstallTools& tools);

// The whole program: `quorvel-install-update PACKAGE VERSION SIGNATURE`.
// Exit status 0 when installed, and 1 with the same one line of error
// output for anything else, whatever the reason, so that a caller learns
// nothing about files it could not read itself.
int run_install_update(int argc, const char* const* argv, const UpdateInstallTools& tools);

// Runs argv with a fixed environment and stdin from /dev/null; its standard
// output, or an error when it could not run or exited with another status
// than 0.
Result<std::string> run_fixed(const std::vector<std::string>& argv);

}  // namespace quorvel
