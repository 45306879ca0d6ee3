// A small program around the network's browser transport (src/platform/network/fetch.cpp), built
// by network.test.mjs: it sends the requests that the test names on the command line, as
// METHOD:PATH, to the server given first, and prints each answer on a line of its own as JSON.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/network.h"
#include "platform/network/transport.h"

namespace {

Backend probe = {};
std::vector<int> handles;
int answered = 0;

std::string Escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    char code[8];
    std::snprintf(code, sizeof code, "\\u%04x", c);
    out += c >= ' ' && c < 0x7f && c != '"' && c != '\\' ? std::string(1, static_cast<char>(c))
                                                         : std::string(code);
  }
  return out;
}

void Poll() {
  for (std::size_t i = 0; i < handles.size(); ++i) {
    WebAnswer answer;
    if (handles[i] == 0 || !TakeWebAnswer(handles[i], answer)) continue;
    std::printf(
        "{\"request\":%zu,\"status\":%d,\"retryAfter\":%d,\"failure\":\"%s\",\"body\":\"%s\"}\n", i,
        answer.status, answer.retryAfterSeconds, Escaped(answer.failure).c_str(),
        Escaped(answer.body).c_str());
    handles[i] = 0;
    ++answered;
  }
  std::fflush(stdout);
  if (answered == static_cast<int>(handles.size())) emscripten_cancel_main_loop();
}

}  // namespace

// Only the network is used: the table asks the back end for its transport, nothing else.
const Backend* platform_internal::backend = [] {
  probe.network = LinkedWebTransport;
  return &probe;
}();

int main(int argc, char** argv) {
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    WebRequest request;
    request.method = word.substr(0, word.find(':'));
    request.url = argv[1] + word.substr(word.find(':') + 1);
    request.maxAnswerBytes = 1000;
    request.timeLimitMilliseconds = 1500;
    if (request.method == "POST") request.body = std::string("replay\0\xff", 8);
    if (request.method == "DELETE") request.bearer = "k3y";
    handles.push_back(StartWebRequest(request));
  }
  emscripten_set_main_loop(Poll, 0, 0);
}
