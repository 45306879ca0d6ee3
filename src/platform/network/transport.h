// What a transport does for the network's shared table (network.cpp): runs requests that passed
// the address check, never waiting. One is linked per build: libcurl's (curl.cpp) on Linux,
// WinHTTP's (winhttp.cpp) on Windows, the page's fetch (fetch.cpp) in the browser. The back end
// in use chooses which one serves (Backend::network): runs nobody watches get the offline one.
#pragma once

#include <string_view>

#include "platform/network.h"

struct WebTransport {
  // Starts the request under the table's id; returns at once.
  void (*start)(int id, const WebRequest& request);
  // True once, when the request has ended, with its answer.
  bool (*finished)(int id, WebAnswer& answer);
  // The answer is no longer wanted: stop the request if it can be, and forget it.
  void (*drop)(int id);
};

// The transport linked into this build.
const WebTransport& LinkedWebTransport();
// Answers every request at once with status 0, "no network".
const WebTransport& OfflineWebTransport();

namespace platform_internal {

// Forgets every request, dropping those that run (platform.cpp, at the start).
void ForgetWebRequests();
// The value of a Retry-After header in seconds (surrounding spaces and the line's end allowed);
// -1 for its date form or anything else.
int RetryAfterSeconds(std::string_view value);

}  // namespace platform_internal
