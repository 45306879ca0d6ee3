#include "server/verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

namespace {

// More than the game ever prints for one replay.
constexpr std::size_t kMaxOutput = 64 * 1024;

using Clock = std::chrono::steady_clock;

// The clock's limit is this much over the processor's, which the game meets first when it works.
constexpr int kClockMarginSeconds = 2;

// A folder of its own for the file and for anything the game keeps (its home), removed after.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zirkulon-verify-XXXXXX");
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

void Limit(int resource, rlim_t value, rlim_t hard) {
  const rlimit limit{value, hard};
  setrlimit(resource, &limit);
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void StartGame(const VerifierLimits& limits, int out, char* const argv[],
                            char* const envp[]) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the worker that waits for it
  // SIGXCPU at the processor's limit (SIGKILL a second later) says why the game ended.
  Limit(RLIMIT_CPU, static_cast<rlim_t>(limits.seconds), static_cast<rlim_t>(limits.seconds) + 1);
  Limit(RLIMIT_AS, static_cast<rlim_t>(limits.memoryBytes),
        static_cast<rlim_t>(limits.memoryBytes));
  Limit(RLIMIT_CORE, 0, 0);
  Limit(RLIMIT_FSIZE, 16 << 20, 16 << 20);
  const int null = open("/dev/null", O_RDONLY);
  dup2(null, 0);
  dup2(out, 1);
  dup2(out, 2);
  execve(argv[0], argv, envp);
  _exit(127);
}

// "score S, longest run R, rounds N": the first such the game printed, which is the one reached.
bool Reached(const std::string& output, Claimed& reached) {
  static const std::regex pattern(R"(score (-?\d+), longest run (-?\d+), rounds (-?\d+))");
  std::smatch match;
  if (!std::regex_search(output, match, pattern)) return false;
  try {
    reached = {std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3])};
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

std::string Difference(const Claimed& reached, const Claimed& claimed) {
  auto n = [](int value) { return std::to_string(value); };
  if (reached.score != claimed.score)
    return "the replay plays to " + n(reached.score) + ", not " + n(claimed.score);
  if (reached.longestRun != claimed.longestRun)
    return "the replay plays to a longest run of " + n(reached.longestRun) + ", not " +
           n(claimed.longestRun);
  if (reached.rounds != claimed.rounds)
    return "the replay plays to " + n(reached.rounds) + " rounds, not " + n(claimed.rounds);
  return "the game did not play as the replay records";
}

// The game's own message for a file it cannot read, without its name for the file.
std::string Refusal(const std::string& output) {
  std::string line = output.substr(0, output.find('\n'));
  const std::string::size_type colon = line.rfind(": ");
  if (colon != std::string::npos) line = line.substr(colon + 2);
  return "the game cannot read the replay" + (line.empty() ? "" : ": " + line);
}

}  // namespace

Verdict VerifyReplay(const std::string& bytes, const Claimed& claimed, const VerifierLimits& limits,
                     const std::atomic<bool>& stop) {
  const Clock::time_point start = Clock::now();
  Verdict verdict;
  ScratchFolder folder;
  const std::string file = folder.path + "/replay.zrp";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      verdict.reason = "cannot write the replay to " + file;
      return verdict;
    }
  }
  // Everything the child needs, made before fork.
  std::vector<std::string> args = {limits.program, "--verify", file};
  std::vector<std::string> env = {"HOME=" + folder.path, "XDG_DATA_HOME=" + folder.path,
                                  "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  std::vector<char*> argv, envp;
  for (std::string& arg : args) argv.push_back(arg.data());
  for (std::string& var : env) envp.push_back(var.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    verdict.reason = "cannot make a pipe";
    return verdict;
  }
  const pid_t child = fork();
  if (child == 0) {
    // Without O_CLOEXEC on the end the game writes to.
    const int out = dup(pipeEnds[1]);
    StartGame(limits, out, argv.data(), envp.data());
  }
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    verdict.reason = "cannot start the game";
    return verdict;
  }

  const int clockSeconds = limits.seconds + kClockMarginSeconds;
  const Clock::time_point deadline = start + std::chrono::seconds(clockSeconds);
  std::string output;
  bool timedOut = false, stopped = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    if (stop) {
      stopped = true;
      break;
    }
    // Woken now and then to see whether the server is stopping.
    pollfd waiting{pipeEnds[0], POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(std::min<long long>(left, 100)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      break;
    }
    if (output.size() < kMaxOutput) output.append(chunk, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  if (timedOut || stopped) kill(-child, SIGKILL);
  // The pipe has closed; the game ends at once, or is ended once the clock runs out or the
  // server stops.
  while (waitpid(child, &status, timedOut || stopped ? 0 : WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      timedOut = true;
    } else if (stop) {
      stopped = true;
    } else {
      usleep(5000);
      continue;
    }
    kill(-child, SIGKILL);
  }
  verdict.seconds = std::chrono::duration<double>(Clock::now() - start).count();

  const std::string limit = std::to_string(limits.seconds);
  if (stopped) {
    verdict.kind = Verdict::kStopped;
    verdict.reason = "the server stopped while the game played";
  } else if (timedOut) {
    verdict.kind = Verdict::kRejected;
    verdict.reason = "the replay ran past its time (" + std::to_string(clockSeconds) +
                     " seconds of the clock) and was stopped";
  } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
    verdict.kind = Verdict::kRejected;
    verdict.reason =
        "the replay ran past its time (" + limit + " seconds of processor time) and was stopped";
  } else if (WIFSIGNALED(status)) {
    verdict.kind = Verdict::kRejected;
    verdict.reason =
        "the replay made the game fail (signal " + std::to_string(WTERMSIG(status)) + ")";
  } else if (WEXITSTATUS(status) == 0) {
    verdict.kind = Verdict::kVerified;
  } else if (WEXITSTATUS(status) == 1) {
    Claimed reached;
    verdict.kind = Verdict::kRejected;
    verdict.reason = Reached(output, reached) ? Difference(reached, claimed)
                                              : "the game did not play as the replay records";
  } else if (WEXITSTATUS(status) == 2) {
    verdict.kind = Verdict::kRejected;
    verdict.reason = Refusal(output);
  } else {
    verdict.reason = "the game (" + limits.program + ") ended with status " +
                     std::to_string(WEXITSTATUS(status)) + ": " + output.substr(0, 200);
  }
  return verdict;
}
