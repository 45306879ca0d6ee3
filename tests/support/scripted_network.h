// A transport for the game's tests that answers as a scripted server would: the test's server
// function sees each request as it starts and says what comes back and after how many frames.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/network.h"

struct ScriptedAnswer {
  WebAnswer answer;
  int afterFrames = 0;  // flips after the start; below 0: never
};

namespace scripted_network {

// Puts the scripted transport in (call after headless::Start) with the server that answers.
void Use(std::function<ScriptedAnswer(const WebRequest&)> server);
// The requests that started, in order.
const std::vector<WebRequest>& Started();
// The requests still running.
int Running();

}  // namespace scripted_network
