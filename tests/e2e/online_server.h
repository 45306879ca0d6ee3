// The shared hall of fame for the tests of sharing: zirkulon-server, built beside the game, on a
// database the test is given (ZIRKULON_E2E_DATABASE, a PostgreSQL connection string; the server's
// tests in tests/server/test_game.py make one), on a port of 127.0.0.1 that stays the same when
// the test stops and starts it again. It is read through curl, as anyone reads it.
#pragma once

#include <string>
#include <vector>

#include "e2e/game_session.h"

namespace e2e {

// The database to serve; empty when none is given, and the tests that need a server skip.
std::string TestDatabase();

struct Answer {
  int status = 0;  // 0: no answer
  std::string body;
};
// A request through curl (its options before the address), within ten seconds.
Answer Fetch(const std::string& url, const std::vector<std::string>& curlOptions = {});

// A member of a flat JSON object, a string's text or a number as written; "" when missing.
std::string JsonMember(const std::string& object, const std::string& name);
// A result of the server's (GET /api/v1/results/ID) in the words of --verify: "score 120,
// longest run 5, rounds 0".
std::string ResultInWords(const std::string& result);
// The objects of a JSON array of flat objects, as text each.
std::vector<std::string> JsonObjects(const std::string& array);

class OnlineServer {
 public:
  // Its logs go to the folder.
  explicit OnlineServer(const fs::path& folder) : folder_(folder) {}
  // Starts the server: on a free port the first time, on that port after. False when it did not
  // come up.
  bool Start();
  void Stop();
  int Port() const { return port_; }
  // "http://127.0.0.1:PORT/"
  std::string Address() const;
  Answer Get(const std::string& path) const;
  // Sends a replay file as a player's game would go; the result's id, "" when not taken.
  std::string Submit(const fs::path& replay, const std::string& name) const;
  // The result once it is no longer pending (within a minute); its JSON, or the last answer's.
  std::string WaitDone(const std::string& id) const;
  // What the server wrote since it started first.
  std::string Log() const;

 private:
  fs::path folder_;
  ChildProcess process_;
  int port_ = 0;
  int starts_ = 0;
};

}  // namespace e2e
