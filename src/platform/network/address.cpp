#include "platform/network/address.h"

#include <cstddef>
#include <string_view>

namespace {

// Longer than any address of the hall of fame; a longer one is a mistake or an attack.
constexpr std::size_t kMaxAddressLength = 2048;

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != start[i]) return false;
  }
  return true;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsHostCharacter(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
}

bool IsIpv6Character(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// A port of 1 to 65535 in digits.
bool ValidPort(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  int value = 0;
  for (char c : port) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

// The host of an authority ("host", "host:port", "[v6]" or "[v6]:port"), with its brackets;
// empty when the authority is malformed. A user name before the host ("localhost@elsewhere",
// which hides where the request goes) is malformed too: '@' is no character of a host.
std::string_view HostOf(std::string_view authority) {
  std::size_t hostEnd;
  if (!authority.empty() && authority[0] == '[') {
    hostEnd = authority.find(']');
    if (hostEnd == std::string_view::npos || hostEnd < 2) return {};
    for (char c : authority.substr(1, hostEnd - 1))
      if (!IsIpv6Character(c)) return {};
    ++hostEnd;
  } else {
    hostEnd = authority.find(':');
    if (hostEnd == std::string_view::npos) hostEnd = authority.size();
    if (hostEnd == 0) return {};
    for (char c : authority.substr(0, hostEnd))
      if (!IsHostCharacter(c)) return {};
  }
  const std::string_view rest = authority.substr(hostEnd);
  if (!rest.empty() && (rest[0] != ':' || !ValidPort(rest.substr(1)))) return {};
  return authority.substr(0, hostEnd);
}

}  // namespace

std::string platform_internal::RefuseAddress(const std::string& url) {
  if (url.empty()) return "no address";
  if (url.size() > kMaxAddressLength) return "address too long";
  for (unsigned char c : url)
    if (c <= ' ' || c >= 0x7f || c == '\\') return "malformed address";
  const bool secure = StartsWithNoCase(url, "https://");
  if (!secure && !StartsWithNoCase(url, "http://")) return "not a web address";
  std::string_view rest = std::string_view(url).substr(secure ? 8 : 7);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  const std::string_view host = HostOf(authority);
  if (host.empty()) return "malformed address";
  if (secure) return "";
  const std::string local = Lower(host);
  if (local == "127.0.0.1" || local == "[::1]" || local == "localhost") return "";
  return "plain http only to this computer";
}
