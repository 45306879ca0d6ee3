/*
 * Turns a text into a quoted JSON string, byte by byte.
 */
#include "server/json.h"

#include <cstdio>

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // As a signed char, a UTF-8 byte would be negative and pass for a control character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}
