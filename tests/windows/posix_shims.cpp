/*
 * Builds setenv, unsetenv and mkdtemp on the Windows C runtime; the first two share SetOne, which
 * turns a _putenv_s failure into -1.
 */
#include "posix_shims.h"

#include <direct.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace {

int SetOne(const std::string& name, const char* value) {
  // An empty value removes the variable on Windows, which is what unsetenv wants.
  return _putenv_s(name.c_str(), value) == 0 ? 0 : -1;
}

bool IsDataHome(const char* name) {
  return std::strcmp(name, "XDG_DATA_HOME") == 0;
}

}  // namespace

int setenv(const char* name, const char* value, int overwrite) {
  // Returning here leaves APPDATA untouched as well.
  if (!overwrite && getenv(name)) return 0;
  if (SetOne(name, value) != 0) return -1;
  return IsDataHome(name) ? SetOne("APPDATA", value) : 0;
}

int unsetenv(const char* name) {
  if (SetOne(name, "") != 0) return -1;
  return IsDataHome(name) ? SetOne("APPDATA", "") : 0;
}

char* mkdtemp(char* pattern) {
  const std::size_t length = std::strlen(pattern);
  // The length is tested first, so the pointer never falls before the start of a short pattern.
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = length - 6; i < length; ++i)
      pattern[i] = kLetters[entropy() % (sizeof kLetters - 1)];
    if (_mkdir(pattern) == 0) return pattern;
    // Only a taken name earns another draw; other errors end the loop with _mkdir's errno kept for
    // the caller.
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}
