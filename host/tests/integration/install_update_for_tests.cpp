// The root side of a Debian package update for the tests: the shipped
// program's checks, wired to the test's release key (Base64 of its public
// key file in QUORVEL_TEST_RELEASE_KEY), installed version 1.0.11, and an
// "installer" that keeps a copy of the package it was given.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "verified_install.hpp"

int main(int argc, char** argv) {
  const char* setting = std::getenv("QUORVEL_TEST_RELEASE_KEY");
  const auto key = quorvel::decode_minisign_public_key_setting(setting ? setting : "");
  const quorvel::UpdateInstallTools tools{
      .release_key = key ? std::optional(*key) : std::nullopt,
      .installed_version = [] { return quorvel::Result<std::string>(std::string("1.0.11")); },
      .install =
          [](const std::string& copy) {
            std::error_code error;
            std::filesystem::copy_file(copy, QUORVEL_INSTALLED_PACKAGE,
                                       std::filesystem::copy_options::overwrite_existing, error);
            return !error;
          },
  };
  return quorvel::run_install_update(argc, argv, tools);
}
