#include "platform/network/transport.h"

int platform_internal::RetryAfterSeconds(std::string_view value) {
  const std::size_t start = value.find_first_not_of(" \t");
  const std::size_t end = value.find_last_not_of(" \t\r\n");
  // Nine digits at most: a longer wait is no wait the game would keep, and it would overflow.
  if (start == std::string_view::npos || end - start + 1 > 9) return -1;
  int seconds = 0;
  for (char c : value.substr(start, end - start + 1)) {
    if (c < '0' || c > '9') return -1;
    seconds = seconds * 10 + (c - '0');
  }
  return seconds;
}
