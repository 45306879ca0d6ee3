#include "online/sharing.h"

std::string sharingServer;
int sharingOn = 0;
std::string sharingName;

bool SharingActive() {
  return !sharingServer.empty() && sharingOn && !sharingName.empty();
}

std::string ShareableName(const std::string& name) {
  if (name.empty() || name.size() > 8) return "";
  std::string out;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return "";
    out += c;
  }
  return out;
}
