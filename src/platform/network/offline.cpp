// The transport of runs that never need the network (checking a replay, the tests): every
// request is answered at once, with no answer.
#include <set>

#include "platform/network/transport.h"

namespace {

std::set<int> started;

void Start(int id, const WebRequest&) {
  started.insert(id);
}

bool Finished(int id, WebAnswer& answer) {
  if (started.erase(id) == 0) return false;
  answer = WebAnswer{};
  answer.failure = "no network";
  return true;
}

void Drop(int id) {
  started.erase(id);
}

constexpr WebTransport kOffline = {.start = Start, .finished = Finished, .drop = Drop};

}  // namespace

const WebTransport& OfflineWebTransport() {
  return kOffline;
}
