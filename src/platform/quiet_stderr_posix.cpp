/*
 * Puts /dev/null in place of the standard error descriptor and keeps a duplicate in saved_; if
 * opening or duplicating fails, saved_ stays -1 and nothing changes.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/quiet_stderr.h"

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0) dup2(nowhere, STDERR_FILENO);
  close(nowhere);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}
