// The counters /metrics shows (Prometheus' text format), for this process.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

class Metrics {
 public:
  void Answered(int status);
  void Submitted() { ++submissions_; }
  void Verified(double seconds) { Played(seconds, verified_); }
  void Rejected(double seconds) { Played(seconds, rejected_); }
  // queueDepth is the database's, read by the caller; negative when it could not be read.
  std::string Text(long long queueDepth);

 private:
  void Played(double seconds, std::atomic<long long>& outcome);

  std::mutex mutex_;
  std::map<int, long long> byStatus_;
  std::atomic<long long> submissions_{0}, verified_{0}, rejected_{0};
  double verificationSeconds_ = 0;
  long long verifications_ = 0;
};

Metrics& ServerMetrics();
