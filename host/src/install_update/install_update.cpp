// quorvel-install-update PACKAGE SHA256
//
// The root side of installing a Debian package update, run through pkexec
// under its own polkit action. The package sits in a folder of the user who
// verified it, so any process of that user could replace it while the
// password prompt waits: this program reads it once, checks that what it
// read has the SHA-256 the updater verified, writes exactly those bytes
// into a folder only root can reach, and hands that copy to apt-get. It
// reads nothing from the environment and gives apt-get a fixed one.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "package_digest.hpp"

#ifndef QUORVEL_INSTALL_UPDATE_APT
#define QUORVEL_INSTALL_UPDATE_APT "/usr/bin/apt-get"
#endif

namespace {

// Exit statuses the updater tells apart.
constexpr int kInstallFailed = 1;
constexpr int kUsage = 2;
constexpr int kNotTheVerifiedPackage = 3;

constexpr std::size_t kMaxPackageBytes = std::size_t{512} << 20;

int fail(int status, const std::string& message) {
  static_cast<void>(std::fprintf(stderr, "quorvel-install-update: %s\n", message.c_str()));
  return status;
}

std::string reason() { return std::strerror(errno); }

bool is_sha256_hex(const std::string& text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The whole file, read once; empty with `error` set on failure.
std::vector<std::uint8_t> read_package(const char* path, std::string& error) {
  const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the package: " + reason();
    return {};
  }
  struct stat info {};
  std::vector<std::uint8_t> bytes;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "the package is not a regular file";
  } else {
    std::array<std::uint8_t, 65536> buffer{};
    while (true) {
      const ssize_t got = read(fd, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = "cannot read the package: " + reason();
        break;
      }
      if (got == 0) break;
      if (bytes.size() + static_cast<std::size_t>(got) > kMaxPackageBytes) {
        error = "the package is larger than allowed";
        break;
      }
      bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    }
  }
  close(fd);
  if (!error.empty()) bytes.clear();
  return bytes;
}

bool write_copy(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write the copy: " + reason();
    return false;
  }
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = "cannot write the copy: " + reason();
      close(fd);
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  const bool synced = fsync(fd) == 0;
  if (close(fd) != 0 || !synced) {
    error = "cannot write the copy: " + reason();
    return false;
  }
  return true;
}

// apt-get install on the copy, with a fixed environment; its exit status.
int run_apt(const std::string& package) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const char* argv[] = {QUORVEL_INSTALL_UPDATE_APT, "install", "-y", package.c_str(), nullptr};
    const char* envp[] = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "DEBIAN_FRONTEND=noninteractive",
                          "LC_ALL=C.UTF-8", nullptr};
    execve(argv[0], const_cast<char* const*>(argv), const_cast<char* const*>(envp));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !is_sha256_hex(argv[2])) return fail(kUsage, "usage: PACKAGE SHA256");
  std::string error;
  const std::vector<std::uint8_t> package = read_package(argv[1], error);
  if (!error.empty()) return fail(kInstallFailed, error);
  if (quorvel::sha256_hex(package) != argv[2]) {
    return fail(kNotTheVerifiedPackage, "the package is not the one that was verified");
  }

  // Created by this process (root, under pkexec) with mode 0700.
  std::string folder = "/tmp/quorvel-install-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr)
    return fail(kInstallFailed, "no private folder: " + reason());
  const std::string copy = folder + "/quorvel-update.deb";
  int status = kInstallFailed;
  if (!write_copy(copy, package, error)) {
    static_cast<void>(fail(kInstallFailed, error));
  } else if (run_apt(copy) == 0) {
    status = 0;
  } else {
    static_cast<void>(fail(kInstallFailed, "apt-get could not install the package"));
  }
  unlink(copy.c_str());
  rmdir(folder.c_str());
  return status;
}
