// Holds back what the libraries beneath us write to the standard error stream, for the moments
// when they report at length what the game says in one line of its own.
#pragma once

class QuietStandardError {
 public:
  // From here on, whatever is written to standard error goes nowhere...
  QuietStandardError();
  // ...and from here on, where it went before.
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};
