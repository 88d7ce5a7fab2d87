#include "process_restart.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace quorvel {

Error relaunch_self(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  static_cast<void>(std::fflush(nullptr));
  // /proc/self/exe still names the right file if the binary was moved.
  execv("/proc/self/exe", argv.data());
  return Error{"Could not start a new copy: " + std::generic_category().message(errno)};
}

}  // namespace quorvel
