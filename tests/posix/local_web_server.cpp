/*
 * Runs the tests' Python web server as a child process and learns its port from the first line it
 * prints into a pipe. The constructor blocks until that line or the end of the output arrives, and
 * every failure leaves the address empty. One shared server, started at the first call, serves all
 * callers of LocalWebServer.
 */
#include "local_web_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "posix/web_server_process.h"

extern char** environ;

WebServerProcess::WebServerProcess(const std::vector<std::string>& options) {
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> words = {"python3",
                                    ZIRKULON_SOURCE_DIR "/tests/support/web_test_server.py"};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, which must not change until the spawn is done.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this end open, fgets would never see the end of the output of a child
  // that died silently.
  close(out[1]);
  // The first line is the port; the certificates, if any, are made before it.
  std::FILE* lines = fdopen(out[0], "r");
  char line[32] = {};
  // atoi gives 0 for text that is no number, so an error line leaves the address empty.
  if (pid_ > 0 && std::fgets(line, sizeof line, lines) && std::atoi(line) > 0)
    address_ = "127.0.0.1:" + std::to_string(std::atoi(line));
  std::fclose(lines);
}

WebServerProcess::~WebServerProcess() {
  if (pid_ <= 0) return;
  // SIGKILL cannot be ignored, so the wait that reaps the child ends.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::string LocalWebServer() {
  static WebServerProcess server({});
  return server.Address().empty() ? "" : "http://" + server.Address();
}
