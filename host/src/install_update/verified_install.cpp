/*
 * Turns a package path, version and signature into an installed update, or an Error from the first
 * step that fails. The package is read into memory once, and the signature check and the private
 * copy both use those bytes, so later changes to the caller's file have no effect. The control
 * file and version checks then run against that copy, and the install step receives its path. The
 * order matters: nothing is written to disk before the signature check passes, and nothing is
 * installed before the last check passes.
 */
#include "verified_install.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "release_description.hpp"
#include "semver.hpp"

namespace quorvel {
namespace {

// 512 MiB, or 536,870,912 bytes. read_package holds the whole file in memory, so this also bounds
// that buffer.
constexpr std::size_t kMaxPackageBytes = std::size_t{512} << 20;

// Reads errno, so it has to be called before any other call that could change it.
std::string reason() { return std::strerror(errno); }

// Sole owner of a descriptor. A negative value is accepted and never closed, so the result of a
// failed open can be wrapped first and tested through get() afterwards.
class Fd {
 public:
  explicit Fd(int fd) : m_fd(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (m_fd >= 0) close(m_fd);
  }
  int get() const { return m_fd; }

 private:
  int m_fd;
};

// Opens `path` one component at a time from "/", refusing a symbolic link
// at any of them (O_NOFOLLOW alone guards only the last). The file itself
// is opened without blocking, so a FIFO or a device answers at once.
Result<int> open_without_links(const std::string& path) {
  if (!path.starts_with('/')) return Error{"the package path is not absolute"};
  std::vector<std::string> parts;
  // "/tmp/a.deb" gives "tmp" and "a.deb". The condition is <= so that a trailing slash still
  // yields an empty last part, which is refused below; "/" alone does the same, so parts is never
  // empty when back() is used.
  for (std::size_t start = 1; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& part : parts) {
    if (part.empty() || part == "." || part == "..") {
      return Error{"the package path is not in its plain form"};
    }
  }
  int folder = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return Error{"cannot open /: " + reason()};
  // Each folder is opened relative to the descriptor of the one before, so renaming a parent
  // meanwhile cannot redirect the walk. The last part is left for the file open below.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next =
        openat(folder, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved before close(), which may overwrite errno.
    const std::string why = reason();
    close(folder);
    if (next < 0) return Error{"cannot open the folder " + parts[i] + ": " + why};
    folder = next;
  }
  const int file = openat(folder, parts.back().c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const std::string why = reason();
  close(folder);
  if (file < 0) return Error{"cannot open the package: " + why};
  return file;
}

// The whole file, read once.
Result<std::vector<std::uint8_t>> read_package(const std::string& path) {
  Result<int> opened = open_without_links(path);
  if (!opened) return opened.error();
  const Fd fd(*opened);
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) return Error{"cannot inspect the package: " + reason()};
  if (!S_ISREG(info.st_mode)) return Error{"the package is not a regular file"};
  // The size comes from the open descriptor, not the path, so it describes the very file that is
  // read below.
  if (static_cast<std::uint64_t>(info.st_size) > kMaxPackageBytes) {
    return Error{"the package is larger than allowed"};
  }
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 65536> buffer{};
  while (true) {
    const ssize_t got = read(fd.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error{"cannot read the package: " + reason()};
    if (got == 0) break;
    // Checked again before each insert, because the file can grow after fstat.
    if (bytes.size() + static_cast<std::size_t>(got) > kMaxPackageBytes) {
      return Error{"the package is larger than allowed"};
    }
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
  }
  return bytes;
}

// O_EXCL makes the open fail if the name already exists, so the bytes only ever go into a newly
// created file.
Result<void> write_copy(const std::string& path, std::span<const std::uint8_t> bytes) {
  const Fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd.get() < 0) return Error{"cannot write the copy: " + reason()};
  while (!bytes.empty()) {
    const ssize_t written = write(fd.get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A zero return counts as a failure, otherwise the loop could repeat without progress. A short
    // write is normal: the span drops what was written and the rest follows.
    if (written <= 0) return Error{"cannot write the copy: " + reason()};
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  if (fsync(fd.get()) != 0) return Error{"cannot write the copy: " + reason()};
  return {};
}

// "Package: quorvel\nVersion: 1.0.12\n" as dpkg-deb prints several fields.
std::string field_of(std::string_view text, std::string_view name) {
  // For "Version" in the sample above, the first line ends at 16, the search resumes at 17 and
  // "1.0.12" is returned. A missing field gives an empty string.
  const std::string prefix = std::string(name) + ": ";
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (line.starts_with(prefix)) return std::string(line.substr(prefix.size()));
    start = end + 1;
  }
  return {};
}

Result<void> check_control(const UpdateInstallTools& tools, const std::string& copy,
                           const std::string& version) {
  // Both fields are asked for in one call because dpkg-deb prints the "Name: " prefixes that
  // field_of looks for only when several are requested.
  const Result<std::string> fields =
      run_fixed({tools.dpkg_deb, "--field", copy, "Package", "Version"});
  if (!fields) return Error{"cannot read the control file: " + fields.error().message};
  const std::string package = field_of(*fields, "Package");
  if (package != kUpdatePackageName) return Error{"the package is " + package + ", not quorvel"};
  const std::string control_version = field_of(*fields, "Version");
  if (control_version != version) {
    return Error{"the control file names version " + control_version + ", not " + version};
  }
  return {};
}

// Only a strictly higher precedence passes: 1.0.12 over 1.0.9 does, while the same version again,
// or one differing only in build metadata, is refused.
Result<void> check_newer(const UpdateInstallTools& tools, const std::string& version) {
  const Result<SemVer> offered = parse_semver(version);
  if (!offered) return Error{"the version " + version + " does not parse"};
  const Result<std::string> installed_text = tools.installed_version();
  if (!installed_text) return Error{"no installed version: " + installed_text.error().message};
  const Result<SemVer> installed = parse_semver(*installed_text);
  if (!installed) return Error{"the installed version " + *installed_text + " does not parse"};
  if (compare_semver(*offered, *installed) != std::strong_ordering::greater) {
    return Error{"version " + version + " is not newer than the installed " + *installed_text};
  }
  return {};
}

}  // namespace

// `args` must not be empty, and its first element must be a path, since execve does not search
// PATH.
Result<std::string> run_fixed(const std::vector<std::string>& args) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return Error{"no pipe: " + reason()};
  const pid_t child = fork();
  if (child < 0) {
    close(out[0]);
    close(out[1]);
    return Error{"cannot start " + args.front() + ": " + reason()};
  }
  if (child == 0) {
    const int null = open("/dev/null", O_RDONLY);
    // dup2 clears close-on-exec on the new descriptor, so the tool keeps its standard output while
    // both original pipe ends close at exec.
    if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(out[1], STDOUT_FILENO) < 0) _exit(127);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const char* envp[] = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "DEBIAN_FRONTEND=noninteractive",
                          "LC_ALL=C.UTF-8", nullptr};
    execve(argv[0], argv.data(), const_cast<char* const*>(envp));
    // Reached only when execve fails. _exit skips the exit handlers and buffered output inherited
    // from the parent, and the parent sees status 127 as a failure.
    _exit(127);
  }
  // The parent's write end must go first, or the read loop would never see end of file.
  close(out[1]);
  std::string text;
  std::array<char, 4096> buffer{};
  while (true) {
    // Reading continues after the text is full, so a tool with long output does not block on a
    // full pipe.
    const ssize_t got = read(out[0], buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Control fields and a version: never more than a little text.
    if (text.size() < 65536) text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return Error{"lost " + args.front() + ": " + reason()};
  }
  // A child ended by a signal has no exit status and counts as failed too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Error{args.front() + " failed"};
  return text;
}

Result<void> install_verified_update(const UpdateRequest& request,
                                     const UpdateInstallTools& tools) {
  if (!tools.release_key) return Error{"no release key"};
  const Result<std::vector<std::uint8_t>> package = read_package(request.package_path);
  if (!package) return package.error();
  if (Result<void> verified =
          verify_update_package(*tools.release_key, request.signature_base64, *package,
                                request.version, update_target(PackageFormat::kDeb), true);
      !verified) {
    return verified;
  }

  // Made by this process with mode 0700: from here on only the copy counts.
  std::string folder = tools.scratch_folder + "/quorvel-install-XXXXXX";
  // mkdtemp replaces the X's inside `folder` itself, so the copy's path can only be built
  // afterwards.
  if (mkdtemp(folder.data()) == nullptr) return Error{"no private folder: " + reason()};
  const std::string copy = folder + "/quorvel-update.deb";
  // Each step runs only while `result` still holds success, so the first error is kept and control
  // always reaches the cleanup.
  Result<void> result = write_copy(copy, *package);
  if (result) result = check_control(tools, copy, request.version);
  if (result) result = check_newer(tools, request.version);
  if (result && !tools.install(copy)) result = Error{"the package could not be installed"};
  // The file goes first because rmdir removes only an empty folder; this also clears a partly
  // written copy.
  unlink(copy.c_str());
  rmdir(folder.c_str());
  return result;
}

// argc includes the program name, so 4 means exactly three arguments. Any other count becomes an
// Error and ends like every other failure.
int run_install_update(int argc, const char* const* argv, const UpdateInstallTools& tools) {
  const Result<void> installed = argc == 4
                                     ? install_verified_update({argv[1], argv[2], argv[3]}, tools)
                                     : Result<void>(Error{"usage"});
  if (installed) return 0;
  static_cast<void>(std::fputs("quorvel-install-update: the update was not installed\n", stderr));
  return 1;
}

}  // namespace quorvel
