// The network tests' web server on 127.0.0.1 (tests/support/web_test_server.py), started once for
// the test program by each system's own file (tests/posix/, tests/windows/).
#pragma once

#include <string>

// "http://127.0.0.1:PORT" of the plain server; empty when it cannot be had here.
std::string LocalWebServer();
