#include "local_web_server.h"

#include <cstdlib>

// Under Wine the server is a Linux program that scripts/windows-test starts and names here.
std::string LocalWebServer() {
  const char* address = std::getenv("ZIRKULON_TEST_WEB_SERVER");
  return address ? address : "";
}
