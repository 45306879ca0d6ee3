// The tests' web server (tests/support/web_test_server.py) in a process of its own, killed with
// this object.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class WebServerProcess {
 public:
  explicit WebServerProcess(const std::vector<std::string>& options);
  ~WebServerProcess();
  WebServerProcess(const WebServerProcess&) = delete;
  WebServerProcess& operator=(const WebServerProcess&) = delete;
  // "127.0.0.1:PORT"; empty when the server did not start.
  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};
