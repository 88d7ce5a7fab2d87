// Putting a verified update in place: the program file swap and the hand-off
// of a Debian package to the system installer.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "minisign_cli.hpp"
#include "program_installer.hpp"

namespace {

namespace fs = std::filesystem;
using quorvel_test::read_text_file;
using quorvel_test::write_text_file;

// A view, not a copy, so the string must outlive the span. A temporary made from kNew in a call's
// argument lives until that whole expression ends, which covers the call.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type. If
// stat fails, the expectation is recorded and the zeroed struct gives 0.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Counts direct children only, so a folder counts as one entry whatever it holds.
std::size_t entries_in(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class UpdateInstaller : public testing::Test {
 protected:
  void SetUp() override {
    // GLib replaces the XXXXXX to make a new folder and hands over an allocated string, which is
    // freed once the path has its copy.
    char* dir = g_dir_make_tmp("quorvel-installer-XXXXXX", nullptr);
    m_folder = dir;
    g_free(dir);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  fs::path m_folder;
};

// Both are runnable scripts that differ in the version they print, so a test can execute the
// installed file and see which one it got.
constexpr const char* kOld = "#!/bin/sh\necho quorvel 1.0.11\n";
constexpr const char* kNew = "#!/bin/sh\necho quorvel 1.0.12\n";

TEST_F(UpdateInstaller, ReplacesTheProgramWithAnExecutableCopy) {
  struct Case {
    mode_t before;
    mode_t after;
  };
  // Execute permission is added for those who may already read: 0644 becomes 0755, while 0600
  // becomes 0700 and stays closed to others. Modes that are already executable are kept.
  for (const Case& c : {Case{0755, 0755}, Case{0700, 0700}, Case{0644, 0755}, Case{0600, 0700}}) {
    // Printed in decimal, so 0755 shows up as 493 in a failure message.
    SCOPED_TRACE(c.before);
    const fs::path program = m_folder / "quorvel";
    write_text_file(program, kOld);
    // The file is left over from the previous round with that round's mode, and rewriting its
    // content doesn't change it.
    ASSERT_EQ(chmod(program.c_str(), c.before), 0);

    const auto installed = quorvel::replace_program_file(program.string(), bytes_of(kNew));
    ASSERT_TRUE(installed.ok()) << installed.error().message;
    EXPECT_EQ(read_text_file(program), kNew);
    EXPECT_EQ(mode_of(program), c.after);
    EXPECT_EQ(entries_in(m_folder), 1U) << "a temporary file was left behind";
    EXPECT_EQ(quorvel_test::run_tool({program.string()}), "quorvel 1.0.12\n");
  }
}

TEST_F(UpdateInstaller, AFailedSwapLeavesTheTargetAndNoLeftovers) {
  // A folder in the program's place: everything is written, the final
  // rename fails.
  const fs::path occupied = m_folder / "quorvel";
  // A regular file can't be renamed over a directory, which makes the last step fail whatever the
  // user's rights are.
  fs::create_directory(occupied);
  write_text_file(occupied / "inside", kOld);
  const auto installed = quorvel::replace_program_file(occupied.string(), bytes_of(kNew));
  ASSERT_FALSE(installed.ok());
  EXPECT_NE(installed.error().message.find("Could not replace the program"), std::string::npos)
      << installed.error().message;
  EXPECT_EQ(read_text_file(occupied / "inside"), kOld);
  EXPECT_EQ(entries_in(m_folder), 1U) << "the temporary file was left behind";

  // An empty path, a relative path and a path in a folder that doesn't exist are each refused.
  for (const std::string& target :
       {std::string(), std::string("relative/quorvel"), (m_folder / "missing/quorvel").string()}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(quorvel::replace_program_file(target, bytes_of(kNew)).ok());
  }
}

// The installer stand-in records its arguments, the folder's mode and the
// package it was given, then exits with the status asked for.
class SystemPackage : public UpdateInstaller {
 protected:
  void SetUp() override {
    UpdateInstaller::SetUp();
    m_installer = m_folder / "installer.sh";
    // The first two arguments steer the script and are shifted away before the rest is recorded.
    // The package path is third from the end, followed by version and signature. Mode and content
    // are captured during the run because the package's folder is gone once the call returns.
    write_text_file(m_installer, R"sh(#!/bin/sh
out="$1"; status="$2"; shift 2
printf '%s\n' "$@" > "$out/args"
package=$(printf '%s\n' "$@" | tail -n 3 | head -n 1)
stat -c %a "$(dirname "$package")" > "$out/folder-mode"
cp "$package" "$out/package"
exit "$status"
)sh");
    ASSERT_EQ(chmod(m_installer.c_str(), 0755), 0);
  }
  // The command ends in "install" and "-y", and install_system_package appends three arguments.
  // The script thus records five: these two, the package path, the version and the signature.
  quorvel::Result<void> install(const std::string& package, int status) {
    return quorvel::install_system_package(
        bytes_of(package), "1.0.12", "c2lnbmF0dXJl",
        {m_installer.string(), m_folder.string(), std::to_string(status), "install", "-y"});
  }

  // What the installer was started with, one argument a line.
  std::vector<std::string> handed_args() const {
    std::vector<std::string> args;
    std::istringstream lines(read_text_file(m_folder / "args"));
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    return args;
  }

  fs::path m_installer;
};

TEST_F(SystemPackage, HandsThePackageOverFromAPrivateFolder) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL byte in the text; a plain literal would end there, and the
  // comparison of the copied package would no longer cover binary content.
  const std::string package = "!<arch>\ndebian-binary\0 2.0\n"s;
  const auto installed = install(package, 0);
  ASSERT_TRUE(installed.ok()) << installed.error().message;

  // The installer gets its own arguments, the package's path, the version
  // verified and the signature, with which the root side verifies again.
  const std::vector<std::string> args = handed_args();
  ASSERT_EQ(args.size(), 5U);
  EXPECT_EQ(args[0], "install");
  EXPECT_EQ(args[1], "-y");
  const fs::path handed = args[2];
  EXPECT_TRUE(handed.is_absolute()) << handed;
  EXPECT_EQ(handed.extension(), ".deb");
  EXPECT_EQ(read_text_file(m_folder / "folder-mode"), "700\n");
  EXPECT_EQ(read_text_file(m_folder / "package"), package);
  EXPECT_EQ(args[3], "1.0.12");
  EXPECT_EQ(args[4], "c2lnbmF0dXJl");
  EXPECT_FALSE(fs::exists(handed.parent_path())) << "the private folder was kept";
}

TEST_F(SystemPackage, InstallerRefusalsAreErrors) {
  struct Case {
    int status;
    const char* error;
  };
  // Exit statuses 126 and 127 are reported as a missing authorisation, and the other two as a
  // general failure, so the caller can tell them apart by the message.
  for (const Case& c :
       {Case{126, "The installation was not authorised"},
        Case{127, "The installation was not authorised"}, Case{1, "The system installer failed"},
        Case{100, "The system installer failed"}}) {
    SCOPED_TRACE(c.status);
    const auto installed = install("package", c.status);
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error().message, c.error);
    // The script overwrites its record on each run, so these are the arguments of this round. The
    // package folder has to be gone after a failure too.
    const std::vector<std::string> args = handed_args();
    ASSERT_EQ(args.size(), 5U);
    EXPECT_FALSE(fs::exists(fs::path(args[2]).parent_path()));
  }
  // Here no process runs at all, so there is no exit status to report and the error has its own
  // text.
  const auto missing = quorvel::install_system_package(
      bytes_of("package"), "1.0.12", "c2lnbmF0dXJl", {(m_folder / "no-such-installer").string()});
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("Could not start the system installer"),
            std::string::npos);
}

}  // namespace
