#include "program_installer.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "gobject_ptr.hpp"

// Installing is the last step after the signature check: write nothing over
// the running program that was not read back intact first.

namespace quorvel {
namespace {

constexpr std::size_t kChunk = std::size_t{64} * 1024;

std::string reason() { return std::generic_category().message(errno); }

// A file descriptor closed on every path.
class Fd {
 public:
  explicit Fd(int fd) : m_fd(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (m_fd >= 0) close(m_fd);
  }
  int get() const { return m_fd; }
  // Closes now, reporting a failed close (a late write error).
  bool close_checked() {
    const int fd = m_fd;
    m_fd = -1;
    return close(fd) == 0;
  }

 private:
  int m_fd;
};

Result<void> write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return Error{"Could not write the update: " + reason()};
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  if (fsync(fd) != 0) return Error{"Could not write the update: " + reason()};
  return {};
}

// Reads the file back from the start and compares it with what was meant
// to be written.
Result<void> read_back(int fd, std::span<const std::uint8_t> expected) {
  const Error differs{"The update file on disk does not match the verified package"};
  if (lseek(fd, 0, SEEK_SET) != 0) return Error{"Could not read the update back: " + reason()};
  std::array<std::uint8_t, kChunk> buffer{};
  std::size_t offset = 0;
  while (true) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error{"Could not read the update back: " + reason()};
    if (got == 0) break;
    const auto count = static_cast<std::size_t>(got);
    if (offset + count > expected.size()) return differs;
    const std::span<const std::uint8_t> read_part(buffer.data(), count);
    if (!std::ranges::equal(read_part, expected.subspan(offset, count))) return differs;
    offset += count;
  }
  if (offset != expected.size()) return differs;
  return {};
}

// Read bits of the old file become execute bits too; a new file gets 0755.
mode_t executable_mode(const std::string& target) {
  struct stat info {};
  if (stat(target.c_str(), &info) != 0) return 0755;
  const mode_t mode = info.st_mode & 0777;
  return mode | ((mode & 0444) >> 2) | S_IXUSR;
}

void sync_folder(const std::string& folder) {
  const Fd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The rename is done; a folder that cannot be synced only delays it.
  if (dir.get() >= 0) static_cast<void>(fsync(dir.get()));
}

// Runs the installer on the package and waits for it (and for the user's
// answer to its authorisation prompt).
Result<void> run_installer(const std::vector<std::string>& installer,
                           const std::vector<std::string>& request) {
  std::vector<char*> argv;
  argv.reserve(installer.size() + request.size() + 1);
  for (const std::string& arg : installer) argv.push_back(const_cast<char*>(arg.c_str()));
  for (const std::string& arg : request) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  gchar* raw_err_text = nullptr;
  gint status = 0;
  GError* raw_spawn_error = nullptr;
  const bool ran =
      g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                   nullptr, &raw_err_text, &status, &raw_spawn_error) != FALSE;
  const GCharPtr err_text(raw_err_text);
  const GErrorPtr spawn_error(raw_spawn_error);
  if (!ran) {
    return Error{std::string("Could not start the system installer: ") +
                 (spawn_error ? spawn_error->message : "unknown error")};
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  // pkexec: 126 when the user dismissed the dialog, 127 when not authorised.
  if (WIFEXITED(status) && (WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127)) {
    return Error{"The installation was not authorised"};
  }
  // The helper answers every refusal alike; its error output says no more.
  if (err_text && err_text.get()[0] != '\0') g_message("System installer: %s", err_text.get());
  return Error{"The system installer failed"};
}

}  // namespace

Result<void> replace_program_file(const std::string& target, std::span<const std::uint8_t> bytes) {
  if (target.empty() || !g_path_is_absolute(target.c_str())) {
    return Error{"The program file to update is unknown"};
  }
  const GCharPtr folder(g_path_get_dirname(target.c_str()));
  const GCharPtr name(g_path_get_basename(target.c_str()));
  std::string temporary = std::string(folder.get()) + "/." + name.get() + ".update-XXXXXX";

  // mkostemp creates the file with O_EXCL: never an existing file or link.
  Fd file(mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) {
    return Error{"Could not write the update beside the program: " + reason()};
  }
  Result<void> written = write_all(file.get(), bytes);
  if (written) written = read_back(file.get(), bytes);
  if (written && fchmod(file.get(), executable_mode(target)) != 0) {
    written = Error{"Could not make the update executable: " + reason()};
  }
  if (written && !file.close_checked()) {
    written = Error{"Could not write the update: " + reason()};
  }
  if (written && rename(temporary.c_str(), target.c_str()) != 0) {
    written = Error{"Could not replace the program: " + reason()};
  }
  if (!written) {
    unlink(temporary.c_str());
    return written;
  }
  sync_folder(folder.get());
  return {};
}

Result<void> install_system_package(std::span<const std::uint8_t> bytes, const std::string& version,
                                    const std::string& signature_base64,
                                    const std::vector<std::string>& installer) {
  if (installer.empty()) return Error{"No system installer is configured"};
  GError* raw_error = nullptr;
  // g_dir_make_tmp creates the folder with mode 0700: only this user (and
  // the installer, as root) can reach the package until it is installed.
  const GCharPtr folder(g_dir_make_tmp("quorvel-update-XXXXXX", &raw_error));
  const GErrorPtr folder_error(raw_error);
  if (!folder) {
    return Error{std::string("Could not make a folder for the update: ") +
                 (folder_error ? folder_error->message : "unknown error")};
  }
  const std::string package = std::string(folder.get()) + "/quorvel-update.deb";

  Result<void> result = [&]() -> Result<void> {
    Fd file(open(package.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (file.get() < 0) return Error{"Could not write the update: " + reason()};
    if (Result<void> written = write_all(file.get(), bytes); !written) return written;
    if (Result<void> intact = read_back(file.get(), bytes); !intact) return intact;
    if (!file.close_checked()) return Error{"Could not write the update: " + reason()};
    return run_installer(installer, {package, version, signature_base64});
  }();

  unlink(package.c_str());
  rmdir(folder.get());
  return result;
}

}  // namespace quorvel
