#include "process_restart.hpp"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "gobject_ptr.hpp"

namespace quorvel {

std::string launched_program_path() {
  GError* raw_error = nullptr;
  const GCharPtr path(g_file_read_link("/proc/self/exe", &raw_error));
  const GErrorPtr error(raw_error);
  return path ? std::string(path.get()) : std::string();
}

Error relaunch_program(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  static_cast<void>(std::fflush(nullptr));
  // Not /proc/self/exe: after an update renamed a new build over the
  // program, that still names the old, deleted file.
  execv(program.empty() ? "/proc/self/exe" : program.c_str(), argv.data());
  return Error{"Could not start a new copy: " + std::generic_category().message(errno)};
}

}  // namespace quorvel
