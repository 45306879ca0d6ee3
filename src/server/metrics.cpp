/*
 * Counts what the process has done and writes it out as text for a scraper. Statuses, playing time
 * and the number of plays are kept under the mutex, while the other counters are atomics.
 * ServerMetrics gives every caller the same object.
 */
#include "server/metrics.h"

#include <cstdio>

void Metrics::Answered(int status) {
  std::lock_guard lock(mutex_);
  ++byStatus_[status];
}

void Metrics::Played(double seconds, std::atomic<long long>& outcome) {
  // Raised outside the lock, so a text made in between may show one more outcome than
  // zirkulon_verification_seconds_count.
  ++outcome;
  std::lock_guard lock(mutex_);
  verificationSeconds_ += seconds;
  ++verifications_;
}

std::string Metrics::Text(long long queueDepth) {
  // Held throughout, so that the sum and the count of seconds come from the same plays.
  std::lock_guard lock(mutex_);
  std::string text =
      "# HELP zirkulon_http_requests_total Requests answered, by status.\n"
      "# TYPE zirkulon_http_requests_total counter\n";
  for (const auto& [status, count] : byStatus_)
    text += "zirkulon_http_requests_total{status=\"" + std::to_string(status) + "\"} " +
            std::to_string(count) + "\n";
  auto counter = [&](const char* name, const char* help, long long value) {
    text += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " counter\n" + name +
            " " + std::to_string(value) + "\n";
  };
  counter("zirkulon_submissions_total", "Replays taken into the queue.", submissions_);
  counter("zirkulon_verified_total", "Replays played to their recorded result.", verified_);
  counter("zirkulon_rejected_total", "Replays that did not play to their recorded result.",
          rejected_);
  char seconds[64];
  std::snprintf(seconds, sizeof seconds, "%.6f", verificationSeconds_);
  text +=
      "# HELP zirkulon_verification_seconds Time spent playing replays.\n"
      "# TYPE zirkulon_verification_seconds summary\n"
      "zirkulon_verification_seconds_sum " +
      std::string(seconds) + "\n" + "zirkulon_verification_seconds_count " +
      std::to_string(verifications_) + "\n";
  // Left out when unknown, for a 0 would read as an empty queue.
  if (queueDepth >= 0)
    text +=
        "# HELP zirkulon_queue_depth Replays waiting to be played.\n"
        "# TYPE zirkulon_queue_depth gauge\n"
        "zirkulon_queue_depth " +
        std::to_string(queueDepth) + "\n";
  return text;
}

Metrics& ServerMetrics() {
  // Made on the first call; C++ lets one thread do it while others wait.
  static Metrics metrics;
  return metrics;
}
