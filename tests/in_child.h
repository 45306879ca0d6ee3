// Runs a piece of a test in a child process of its own: with a time limit, for what could hang,
// and as an ordinary user, for what depends on permissions (root passes every permission check,
// so a test run as root would pass without the behaviour it tests).
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

// The user that root's tests become: nobody.
inline constexpr uid_t kOrdinaryUser = 65534;
inline constexpr gid_t kOrdinaryGroup = 65534;

// Gives the folder and everything in it to the ordinary user when the tests run as root.
inline void HandToOrdinaryUser(const std::filesystem::path& folder) {
  if (geteuid() != 0) return;
  ASSERT_EQ(chown(folder.c_str(), kOrdinaryUser, kOrdinaryGroup), 0) << folder;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    ASSERT_EQ(lchown(entry.path().c_str(), kOrdinaryUser, kOrdinaryGroup), 0) << entry.path();
}

// Runs `body` in a child process, as the ordinary user when the tests run as root (then
// `folder`, the child's working ground, is handed to that user first). Any EXPECT or ASSERT that
// fails in the child fails the test; so does a child still running after `limit`, which is
// killed.
inline void RunInChild(const std::filesystem::path& folder, const std::function<void()>& body,
                       std::chrono::seconds limit = std::chrono::seconds(20)) {
  ASSERT_NO_FATAL_FAILURE(HandToOrdinaryUser(folder));
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kOrdinaryGroup) != 0 || setuid(kOrdinaryUser) != 0))
      _exit(3);
    body();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the child was still running after " << limit.count() << " s";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  ASSERT_NE(WEXITSTATUS(status), 3) << "could not become the ordinary user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a check failed in the child (above)";
}
