// nginx in front of a server, as a hall of fame is run for real: HTTPS on a free port of
// 127.0.0.1 with a certificate for 127.0.0.1 and localhost that a test authority signed (the
// folder ZIRKULON_E2E_CERTIFICATES holds ca.pem, server.pem and server.key), passing every request
// on to the server. One process, its configuration, pid, log and temporary files all in a folder
// of the test's; the machine's own nginx setup is never read.
#pragma once

#include <string>

#include "e2e/game_session.h"

namespace e2e {

// The certificates' folder; empty when none is given.
fs::path TestCertificates();

class TlsProxy {
 public:
  // Serves https://127.0.0.1:PORT/ for the server on the port; Problem() says why not.
  TlsProxy(const fs::path& folder, int serverPort);
  const std::string& Problem() const { return problem_; }
  // "https://127.0.0.1:PORT/"
  std::string Address() const;
  fs::path Authority() const { return TestCertificates() / "ca.pem"; }
  std::string Log() const { return FileBytes(folder_ / "error.log"); }

 private:
  fs::path folder_;
  ChildProcess process_;
  int port_ = 0;
  std::string problem_;
};

}  // namespace e2e
