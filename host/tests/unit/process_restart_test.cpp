#include "process_restart.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// The child replaces itself with a fresh copy of this test binary, asked
// only to list this suite; its output proves which program ran with which
// arguments.
TEST(ProcessRestart, StartsTheSameExecutableWithTheGivenArguments) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    const quorvel::Error error = quorvel::relaunch_program(
        quorvel::launched_program_path(),
        {"quorvel_unit_tests", "--gtest_list_tests", "--gtest_filter=ProcessRestart.*"});
    _exit(error.message.empty() ? 98 : 99);
  }
  close(pipe_fds[1]);
  std::string output;
  char buffer[256];
  for (ssize_t got; (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipe_fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("ProcessRestart."), std::string::npos) << output;
  EXPECT_NE(output.find("StartsTheSameExecutableWithTheGivenArguments"), std::string::npos);
  EXPECT_EQ(output.find("ResolveAsset"), std::string::npos) << "the filter argument was lost";
}

}  // namespace
