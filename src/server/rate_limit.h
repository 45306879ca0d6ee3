// Submissions a minute per client address. Addresses are kept only as a keyed hash, in memory,
// and only while they matter to the count (a minute).
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimit {
 public:
  explicit RateLimit(int perMinute);
  // 0 when the client may submit now (and it is counted), otherwise the seconds to wait.
  int Take(const std::string& address);

 private:
  using Clock = std::chrono::steady_clock;
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };
  std::uint64_t Key(const std::string& address) const;
  void Sweep(Clock::time_point now);

  double perSecond_, capacity_;
  std::string secret_;
  std::mutex mutex_;
  std::unordered_map<std::uint64_t, Bucket> buckets_;
  Clock::time_point swept_ = Clock::now();
};
