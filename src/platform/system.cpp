// System services through the back end in use, and the state every part of the platform shares:
// the frames flipped, the program's own pass and the system's request to end. A leaf: it calls
// nothing else of the platform but os/.
#include "platform/system.h"

#include <atomic>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/os/os.h"

using platform_internal::backend;

namespace {

std::string programName;
std::string appTitle;
// Set from a signal handler, so only a lock-free flag; once set it stays set.
std::atomic<bool> terminationRequested{false};

}  // namespace

void SetProgramName(const std::string& name) {
  programName = name;
}

const std::string& ProgramName() {
  return programName;
}

void SetAppTitle(const std::string& title) {
  appTitle = title;
  backend->setTitle(title);
}

const std::string& AppTitle() {
  return appTitle;
}

void SetFlipPass(void (*pass)()) {
  platform_internal::flipPass = pass;
}

void HidePointer() {
  backend->hidePointer();
}

bool WriteToTerminal(const std::string& text, bool error) {
  return os::WriteToTerminal(text, error, programName);
}

bool SystemHasManualPages() {
  return os::HasManualPages();
}

void EndProgram(int status) {
  backend->end(status);
  std::exit(status);  // not reached: the back end ends the program
}

void FatalError(const std::string& message) {
  backend->fail(message);
  std::exit(1);  // not reached: the back end ends the program
}

namespace platform_internal {

int flipCount = 0;
void (*flipPass)() = nullptr;

void ForgetFrames() {
  flipCount = 0;
  flipPass = nullptr;
}

void InjectTermination() {
  terminationRequested = true;
}

bool TerminationRequested() {
  return terminationRequested.load();
}

void ForgetTermination() {
  terminationRequested = false;
}

}  // namespace platform_internal
