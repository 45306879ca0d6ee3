// The table of requests: each handle's request waits its turn, runs on the back end's transport
// and keeps its answer until the game takes it. The table moves on when the game asks, at a start
// or a take, so nothing runs per frame.
#include "platform/network.h"

#include <map>
#include <utility>

#include "platform/backend.h"
#include "platform/network/address.h"
#include "platform/network/transport.h"

namespace {

// Requests running at once; later ones wait, so a burst of them cannot flood the server or the
// transport's connections.
constexpr int kMaxRunning = 4;

enum class Stage { kWaiting, kRunning, kAnswered };

struct Entry {
  Stage stage = Stage::kWaiting;
  WebRequest request;  // kept while it waits
  WebAnswer answer;    // once answered
  // The transport it runs on: a test may change the transport while requests of an earlier one
  // are still around.
  const WebTransport* transport = nullptr;
};

std::map<int, Entry> entries;
int lastHandle = 0;
int running = 0;

int NextHandle() {
  do {
    lastHandle = lastHandle == 0x7fffffff ? 1 : lastHandle + 1;
  } while (entries.count(lastHandle) != 0);
  return lastHandle;
}

// Takes the answers that came and starts waiting requests in the order they were made while
// there is room.
void MoveOn() {
  for (auto& [handle, entry] : entries) {
    if (entry.stage != Stage::kRunning || !entry.transport->finished(handle, entry.answer))
      continue;
    entry.stage = Stage::kAnswered;
    --running;
  }
  for (auto& [handle, entry] : entries) {
    if (running >= kMaxRunning) break;
    if (entry.stage != Stage::kWaiting) continue;
    entry.stage = Stage::kRunning;
    entry.transport = &platform_internal::backend->network();
    ++running;
    entry.transport->start(handle, entry.request);
    entry.request = WebRequest{};
  }
}

}  // namespace

int StartWebRequest(const WebRequest& request) {
  const int handle = NextHandle();
  Entry& entry = entries[handle];
  std::string refusal = platform_internal::RefuseAddress(request.url);
  if (refusal.empty() && request.method != "GET" && request.method != "POST" &&
      request.method != "DELETE")
    refusal = "unknown method";
  // A line break in the token would start a header of its own.
  for (unsigned char c : request.bearer)
    if (refusal.empty() && (c < ' ' || c >= 0x7f)) refusal = "malformed token";
  if (!refusal.empty()) {
    entry.stage = Stage::kAnswered;
    entry.answer.failure = std::move(refusal);
    return handle;
  }
  entry.request = request;
  MoveOn();
  return handle;
}

bool TakeWebAnswer(int handle, WebAnswer& answer) {
  auto found = entries.find(handle);
  if (found == entries.end()) return false;
  if (found->second.stage != Stage::kAnswered) MoveOn();
  if (found->second.stage != Stage::kAnswered) return false;
  answer = std::move(found->second.answer);
  entries.erase(found);
  return true;
}

void DropWebRequest(int handle) {
  auto found = entries.find(handle);
  if (found == entries.end()) return;
  if (found->second.stage == Stage::kRunning) {
    found->second.transport->drop(handle);
    --running;
  }
  entries.erase(found);
  MoveOn();
}

void platform_internal::ForgetWebRequests() {
  for (auto& [handle, entry] : entries)
    if (entry.stage == Stage::kRunning) entry.transport->drop(handle);
  entries.clear();
  running = 0;
}
