// Programs that a test starts: each child waits with a time limit and is always ended and reaped,
// also when the test fails, times out or is killed itself. An X server of the test's own that
// picks a free display, so no display number is ever guessed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class ChildProcess {
 public:
  struct Options {
    std::vector<std::pair<std::string, std::string>> env;  // set on top of ours
    std::string log;                                       // stdout and stderr; empty: /dev/null
    int keepFd = -1;                                       // passed on open (for -displayfd)
    std::string errorLog{};                                // stderr apart from stdout, if given
  };

  ChildProcess() = default;
  ChildProcess(const std::vector<std::string>& argv, const Options& options) {
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) RunChild(argv, options, parent);
  }
  ~ChildProcess() { Stop(); }
  ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }
  ChildProcess& operator=(ChildProcess&& other) noexcept {
    Stop();
    pid_ = std::exchange(other.pid_, -1);
    status_ = other.status_;
    return *this;
  }

  pid_t Pid() const { return pid_; }
  bool Running() const { return pid_ > 0 && !status_; }

  void Signal(int signal) const {
    if (Running()) kill(pid_, signal);
  }

  // The wait status once the child has ended, or nothing when it is still running after the time.
  std::optional<int> WaitExit(milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Running()) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        status_ = status;
        break;
      }
      if (done < 0 || Clock::now() >= deadline) break;
      std::this_thread::sleep_for(milliseconds(10));
    }
    return status_;
  }

  // Asks the child to end, then makes sure it does.
  void Stop() {
    if (!Running()) return;
    Signal(SIGTERM);
    if (!WaitExit(milliseconds(2000))) {
      Signal(SIGKILL);
      WaitExit(milliseconds(5000));
    }
  }

 private:
  [[noreturn]] static void RunChild(const std::vector<std::string>& argv, const Options& options,
                                    pid_t parent) {
    // Ends with the test process however that ends, and never reads the terminal.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    setpgid(0, 0);
    const int in = open("/dev/null", O_RDONLY);
    const int out = options.log.empty()
                        ? open("/dev/null", O_WRONLY)
                        : open(options.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int err = options.errorLog.empty()
                        ? out
                        : open(options.errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != options.keepFd) close(fd);
    for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }

  pid_t pid_ = -1;
  std::optional<int> status_;
};

// The exit status of a wait status, or -1 when the program did not exit by itself.
inline int ExitStatus(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

// Xvfb on a display that it chooses itself and reports through -displayfd.
class XServer {
 public:
  explicit XServer(const std::string& screen = "1024x768x24", const std::string& log = "") {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    server_ = ChildProcess({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                            "-nolisten", "tcp", "-noreset"},
                           {{}, log, fds[1]});
    close(fds[1]);
    display_ = ReadDisplay(fds[0]);
    close(fds[0]);
  }

  bool Ok() const { return !display_.empty(); }
  // ":N", or empty when the server did not come up in time.
  const std::string& Display() const { return display_; }

 private:
  static std::string ReadDisplay(int fd) {
    std::string number;
    const auto deadline = Clock::now() + milliseconds(10000);
    while (Clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c;
      const ssize_t n = read(fd, &c, 1);
      if (n <= 0) break;  // the server ended without a display
      if (c == '\n') return number.empty() ? "" : ":" + number;
      number += c;
    }
    return "";
  }

  ChildProcess server_;
  std::string display_;
};

}  // namespace e2e
