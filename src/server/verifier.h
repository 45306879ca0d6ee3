// Plays a replay with the game's own `zirkulon --verify`, in a process of its own with limits on
// time and memory, so a replay that crashes or hangs the engine costs that process only.
#pragma once

#include <atomic>
#include <string>

struct VerifierLimits {
  std::string program;  // the game's program
  int seconds = 60;     // of processor time, and of the clock
  long long memoryBytes = 1LL << 30;
};

struct Verdict {
  enum Kind {
    kVerified,
    kRejected,  // the replay's fault: it plays to another result, or fails or hangs the engine
    kFailed,    // not the replay's: the game could not be started; the job waits for another try
    kStopped,   // the server is stopping: the game was ended, the job is for another worker now
  } kind = kFailed;
  std::string reason;
  double seconds = 0;  // the clock's time it took
};

// The result the replay claims, as its row holds it.
struct Claimed {
  int score = 0, longestRun = 0, rounds = 0;
};

// Ends the game and returns kStopped soon after stop is set.
Verdict VerifyReplay(const std::string& bytes, const Claimed& claimed, const VerifierLimits& limits,
                     const std::atomic<bool>& stop);
