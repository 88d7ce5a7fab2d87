#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "result.hpp"

namespace quorvel {

// Puts a verified program file in place of `target` so that the program is
// never broken: the bytes go to a new file beside it (same folder, fresh
// name, created exclusively), are flushed to disk and read back, the file
// is made executable, and only then renamed over `target` in one step. On
// any failure `target` is left exactly as it was.
Result<void> replace_program_file(const std::string& target, std::span<const std::uint8_t> bytes);

// Hands a verified Debian package to the system's installer: the file is
// written into a private folder and `installer` (argv: pkexec and the
// root-side helper) runs with its path, the version verified and the
// package's signature (Base64 of the signature file) appended. The root side
// verifies the package again, against the release key it was built with, and
// installs the bytes it verified or nothing, whatever happens to the file
// meanwhile; the folder goes away afterwards. The installer asks the user
// for authorisation.
Result<void> install_system_package(std::span<const std::uint8_t> bytes, const std::string& version,
                                    const std::string& signature_base64,
                                    const std::vector<std::string>& installer);

}  // namespace quorvel
