/*
 * Runs a real server process for the tests and talks to it over HTTP, with one curl process for
 * each request. Start() launches the program and learns its port from its log; Get(), Submit() and
 * WaitDone() build their addresses from that port and go through Fetch(), so they need a
 * successful Start() first. The port and the count of starts outlast Stop(), which keeps the
 * address and the older logs for a restart. Answers are searched as text, not parsed, which suits
 * flat JSON only.
 */
#include "e2e/online_server.h"

#include <stdlib.h>

#include <cstdlib>
#include <regex>
#include <thread>

namespace e2e {

namespace {

void Pause(milliseconds time) {
  std::this_thread::sleep_for(time);
}

const fs::path kServerProgram = fs::path(ZIRKULON_PROGRAM).parent_path() / "zirkulon-server";

}  // namespace

std::string TestDatabase() {
  const char* value = std::getenv("ZIRKULON_E2E_DATABASE");
  return value ? value : "";
}

Answer Fetch(const std::string& url, const std::vector<std::string>& curlOptions) {
  // mkdtemp writes the folder's real name over the X's, so it needs a string it may change. A
  // folder for each call keeps the files of two requests apart.
  std::string pattern = (fs::temp_directory_path() / "zirkulon-fetch-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  const fs::path folder = pattern;
  std::vector<std::string> argv = {
      "curl", "-s", "--max-time", "10", "-o", (folder / "body").string(), "-w", "%{http_code}"};
  argv.insert(argv.end(), curlOptions.begin(), curlOptions.end());
  argv.push_back(url);
  ChildProcess curl(argv, {{}, (folder / "status").string()});
  // Longer than curl's own limit of 10 seconds, so a slow request is ended by curl itself before
  // this wait runs out.
  curl.WaitExit(milliseconds(15000));
  // The status file holds what -w printed; atoi makes 0 of an empty file and of curl's 000 alike.
  Answer answer{std::atoi(FileBytes(folder / "status").c_str()), FileBytes(folder / "body")};
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return answer;
}

std::string JsonMember(const std::string& object, const std::string& name) {
  // Group 2 is a string's text without its quotes, group 3 a whole number. The name enters the
  // pattern unescaped, so it must hold no regex signs.
  const std::regex member("\"" + name + "\"\\s*:\\s*(\"([^\"]*)\"|(-?[0-9]+))");
  std::smatch found;
  if (!std::regex_search(object, found, member)) return "";
  return found[2].matched ? found[2].str() : found[3].str();
}

std::string ResultInWords(const std::string& result) {
  return "score " + JsonMember(result, "score") + ", longest run " +
         JsonMember(result, "longest_run") + ", rounds " + JsonMember(result, "rounds");
}

std::vector<std::string> JsonObjects(const std::string& array) {
  std::vector<std::string> objects;
  std::size_t at = 0;
  // Each object ends at the first closing brace, so a nested object would cut its parent short;
  // one left open at the end is dropped.
  while ((at = array.find('{', at)) != std::string::npos) {
    const std::size_t end = array.find('}', at);
    if (end == std::string::npos) break;
    objects.push_back(array.substr(at, end + 1 - at));
    at = end + 1;
  }
  return objects;
}

bool OnlineServer::Start() {
  if (process_.Running()) return true;
  // A new log for each start, so the search below cannot find the port line of an earlier run.
  const fs::path log = folder_ / ("server-" + std::to_string(++starts_) + ".log");
  // Every game is sent from one address: the rate is not what these tests are about.
  process_ = ChildProcess({kServerProgram.string(), "--database", TestDatabase(), "--port",
                           std::to_string(port_), "--rate", "0"},
                          {{}, log.string()});
  const std::regex answering(R"(answering on http://127\.0\.0\.1:([0-9]+)/)");
  const auto deadline = Clock::now() + kStartLimit;
  while (Clock::now() < deadline && process_.Running()) {
    std::smatch found;
    const std::string said = FileBytes(log);
    if (std::regex_search(said, found, answering)) {
      port_ = std::stoi(found[1].str());
      return true;
    }
    // Serves as the pause between looks, and returns early if the server exits.
    process_.WaitExit(milliseconds(50));
  }
  return false;
}

void OnlineServer::Stop() {
  process_.Stop();
}

std::string OnlineServer::Address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

Answer OnlineServer::Get(const std::string& path) const {
  return Fetch("http://127.0.0.1:" + std::to_string(port_) + path);
}

std::string OnlineServer::Submit(const fs::path& replay, const std::string& name) const {
  // Built up by parts: GCC 12 warns wrongly of an overlap in "@" + text.
  std::string body = "@";
  body += replay.string();
  const Answer answer =
      Fetch("http://127.0.0.1:" + std::to_string(port_) + "/api/v1/results?name=" + name,
            {"--data-binary", body});
  return answer.status == 202 ? JsonMember(answer.body, "id") : "";
}

std::string OnlineServer::WaitDone(const std::string& id) const {
  const auto deadline = Clock::now() + milliseconds(60000);
  Answer answer;
  while (Clock::now() < deadline) {
    answer = Get("/api/v1/results/" + id);
    // An answer other than 200 ends the wait too, and the caller gets its body.
    if (answer.status != 200 || JsonMember(answer.body, "status") != "pending") break;
    Pause(milliseconds(200));
  }
  return answer.body;
}

std::string OnlineServer::Log() const {
  std::string log;
  for (int start = 1; start <= starts_; ++start)
    log += FileBytes(folder_ / ("server-" + std::to_string(start) + ".log"));
  return log;
}

}  // namespace e2e
