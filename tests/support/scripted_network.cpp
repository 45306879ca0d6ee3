/*
 * Serves web requests from a test's function, with flips as the clock. Start asks the server at
 * once and holds its answer in pending until Finished hands it over or Drop forgets it.
 */
#include "support/scripted_network.h"

#include <map>
#include <utility>

#include "platform/headless/headless.h"
#include "platform/network/transport.h"

namespace {

struct Pending {
  ScriptedAnswer scripted;
  int startFlip = 0;
};

std::function<ScriptedAnswer(const WebRequest&)> server;
std::vector<WebRequest> started;
std::map<int, Pending> pending;

void Start(int id, const WebRequest& request) {
  started.push_back(request);
  pending[id] = Pending{server(request), headless::FlipCount()};
}

bool Finished(int id, WebAnswer& answer) {
  auto found = pending.find(id);
  if (found == pending.end()) return false;
  const ScriptedAnswer& scripted = found->second.scripted;
  // Started at flip 10 with afterFrames 2, a request is unfinished until flip 12. Its entry then
  // goes, so asking again gives false.
  if (scripted.afterFrames < 0 ||
      headless::FlipCount() - found->second.startFlip < scripted.afterFrames)
    return false;
  answer = scripted.answer;
  pending.erase(found);
  return true;
}

void Drop(int id) {
  pending.erase(id);
}

constexpr WebTransport kScripted = {.start = Start, .finished = Finished, .drop = Drop};

}  // namespace

namespace scripted_network {

void Use(std::function<ScriptedAnswer(const WebRequest&)> answering) {
  server = std::move(answering);
  started.clear();
  pending.clear();
  headless::UseWebTransport(kScripted);
}

// The live list, not a copy: later requests lengthen it and Use empties it.
const std::vector<WebRequest>& Started() {
  return started;
}

int Running() {
  return static_cast<int>(pending.size());
}

}  // namespace scripted_network
