/*
 * Holds the sharing settings as globals and derives from them whether sharing is on, a request's
 * full address and an acceptable name.
 */
#include "online/sharing.h"

std::string sharingServer;
int sharingOn = 0;
std::string sharingName;

std::string ServerAddress(const std::string& path) {
  // Trailing slashes go because the paths passed in begin with their own.
  std::string server = sharingServer;
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server + path;
}

bool SharingActive() {
  return !sharingServer.empty() && sharingOn && !sharingName.empty();
}

std::string ShareableName(const std::string& name) {
  if (name.empty() || name.size() > 8) return "";
  std::string out;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // One bad character refuses the whole name.
    if (c < 'A' || c > 'Z') return "";
    out += c;
  }
  return out;
}
