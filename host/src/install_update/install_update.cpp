// quorvel-install-update PACKAGE VERSION SIGNATURE
//
// The root side of installing a Debian package update, run through pkexec
// under its own polkit action. Its caller is not trusted: the package is
// verified here again (the release key built into this program, the signed
// version and target, the control file, newer than what is installed), and
// only the bytes verified are installed, from a folder only root can reach.
// It reads nothing from the environment and gives its tools a fixed one.
#include <optional>
#include <string>

#include "build_config.hpp"
#include "verified_install.hpp"

namespace {

// dpkg-query's answer for the package this program belongs to.
quorvel::Result<std::string> installed_version() {
  return quorvel::run_fixed({"/usr/bin/dpkg-query", "--show", "--showformat=${Version}",
                             std::string(quorvel::kUpdatePackageName)});
}

bool install_with_apt(const std::string& package_copy) {
  return quorvel::run_fixed({"/usr/bin/apt-get", "install", "-y", package_copy}).ok();
}

}  // namespace

int main(int argc, char** argv) {
  const auto key =
      quorvel::decode_minisign_public_key_setting(quorvel::build_config::kUpdatePublicKey);
  const quorvel::UpdateInstallTools tools{
      .release_key = key ? std::optional(*key) : std::nullopt,
      .installed_version = installed_version,
      .install = install_with_apt,
  };
  return quorvel::run_install_update(argc, argv, tools);
}
