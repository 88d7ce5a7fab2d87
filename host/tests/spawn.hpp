#pragma once

// Runs a tool and collects what it printed: for tests that check a result
// with the real command-line tool (secret-tool, minisign, openssl, ...).

#include <glib.h>
#include <sys/wait.h>

#include <string>
#include <vector>

namespace quorvel_test {

struct SpawnResult {
  bool ran = false;
  bool succeeded = false;  // ran and exited with status 0
  int exit_status = -1;    // when it exited
  std::string out;
  std::string err;  // its error output, or why it could not run
};

inline SpawnResult spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  SpawnResult result;
  result.ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                            &out, &err, &status, &error) != FALSE;
  result.out = out != nullptr ? out : "";
  result.err = err != nullptr ? err : (error != nullptr ? error->message : "");
  result.succeeded = result.ran && g_spawn_check_wait_status(status, nullptr) != FALSE;
  if (result.ran && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  g_free(out);
  g_free(err);
  if (error != nullptr) g_error_free(error);
  return result;
}

}  // namespace quorvel_test
