// Requests to web servers (the shared hall of fame), made beside the game: starting one returns
// at once, and its answer is picked up later by polling, so a frame never waits for the network.
// The game sees no thread and no socket, only requests and their answers.
#pragma once

#include <cstddef>
#include <string>

struct WebRequest {
  std::string method = "GET";  // GET, POST or DELETE
  std::string url;             // https://..., or http:// only to 127.0.0.1, [::1] or localhost
  std::string body;            // bytes, sent as application/octet-stream when not empty
  std::string bearer;          // sent as "Authorization: Bearer ..." when not empty
  std::size_t maxAnswerBytes = 1 << 20;  // a longer answer is a failure, never read whole
  int timeLimitMilliseconds = 30000;     // for the whole request; connecting gets at most 10 s
};

struct WebAnswer {
  int status = 0;  // the HTTP status; 0 when no answer came
  std::string body;
  int retryAfterSeconds = -1;  // from Retry-After in seconds, -1 without one
  std::string failure;         // when status is 0: why, in a few words for a note on screen
};

// Starts a request beside the game and returns at once with its handle, above 0. A request the
// game may not make (plain http to another computer, no http(s) address, a malformed one, an
// unknown method) is answered at once with status 0 and the reason. Only a few requests run at
// a time; later ones wait their turn.
int StartWebRequest(const WebRequest& request);
// True once the request has its answer, which is given once; the handle is then free. Never
// waits.
bool TakeWebAnswer(int handle, WebAnswer& answer);
// Forgets a request whose answer is no longer wanted; it may still run to its end out of sight.
void DropWebRequest(int handle);
