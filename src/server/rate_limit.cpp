/*
 * Limits each client with a bucket of tokens that holds perMinute at most and refills at a
 * sixtieth of that a second. Take does the work under the mutex: it sweeps out full buckets, finds
 * or makes the caller's, refills it for the time passed and spends a token if a whole one is
 * there. Buckets are found by an HMAC of the address under a random key drawn in the constructor.
 */
#include "server/rate_limit.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {
constexpr int kSecretBytes = 32;
}

RateLimit::RateLimit(int perMinute)
    : perSecond_(perMinute / 60.0), capacity_(perMinute), secret_(kSecretBytes, '\0') {
  if (RAND_bytes(reinterpret_cast<unsigned char*>(secret_.data()), kSecretBytes) != 1)
    throw std::runtime_error("no random bytes for the rate limit's key");
}

std::uint64_t RateLimit::Key(const std::string& address) const {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), secret_.data(), kSecretBytes,
       reinterpret_cast<const unsigned char*>(address.data()), address.size(), digest, &size);
  std::uint64_t key;
  std::memcpy(&key, digest, sizeof key);
  return key;
}

// A bucket full again is the same as none: dropped, so nothing of a client stays past a minute.
void RateLimit::Sweep(Clock::time_point now) {
  if (now - swept_ < std::chrono::seconds(10)) return;
  swept_ = now;
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double seconds = std::chrono::duration<double>(now - it->second.updated).count();
    if (it->second.tokens + seconds * perSecond_ >= capacity_)
      it = buckets_.erase(it);
    else
      ++it;
  }
}

int RateLimit::Take(const std::string& address) {
  if (capacity_ <= 0) return 0;  // no limit
  const Clock::time_point now = Clock::now();
  std::lock_guard lock(mutex_);
  Sweep(now);
  auto [it, added] = buckets_.try_emplace(Key(address), Bucket{capacity_, now});
  Bucket& bucket = it->second;
  const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
  bucket.tokens = std::min(capacity_, bucket.tokens + seconds * perSecond_);
  bucket.updated = now;
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return 0;
  }
  // The time until a whole token is there, rounded up: at 30 a minute, 0.25 tokens need 0.75 / 0.5
  // = 1.5 seconds, so 2.
  return static_cast<int>(std::ceil((1 - bucket.tokens) / perSecond_));
}
