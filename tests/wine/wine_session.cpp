/*
 * Runs a Windows program in a Wine prefix and clears that prefix's processes away afterwards. The
 * constructor finds the prefix and its user, or leaves a reason in problem_ that StartWineSession
 * turns into a test failure. Paths, environment and the launching of programs all build on the
 * prefix_ and user_ set there, so they are of use only once it has succeeded.
 */
#include "wine/wine_session.h"

#include <cstdlib>

namespace e2e {

namespace {

// Debian's Wine keeps its 64-bit loader and server out of PATH.
const char* const kWine = "/usr/lib/wine/wine64";
const char* const kWineServer = "/usr/lib/wine/wineserver";
fs::path FromEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? fs::path(value) : fs::path();
}

}  // namespace

fs::path WindowsZip() {
  return FromEnv("ZIRKULON_WINDOWS_ZIP");
}

fs::path WindowsSetup() {
  return FromEnv("ZIRKULON_WINDOWS_SETUP");
}

WineSession::WineSession(Desktop desktop, const Profile& profile) : GameSession(desktop) {
  if (!problem_.empty()) return;
  const fs::path root = FromEnv("ZIRKULON_WINE_ROOT");
  if (root.empty() || WindowsZip().empty()) {
    problem_ = "ZIRKULON_WINE_ROOT and ZIRKULON_WINDOWS_ZIP name no prefix folder and zip";
    return;
  }
  prefix_ = root / profile;
  std::error_code error;
  // With the error_code, a missing folder gives an empty loop instead of an exception; user_ then
  // stays empty and is reported below.
  for (const auto& entry : fs::directory_iterator(prefix_ / "drive_c" / "users", error))
    if (entry.path().filename() != "Public") user_ = entry.path().filename().string();
  if (user_.empty() || !fs::exists(prefix_ / ".zirkulon-ready")) {
    problem_ = "no Wine prefix with a user in " + prefix_.string();
    return;
  }
  // Each session starts without a table of the game's.
  std::error_code ignored;
  fs::remove_all(AppData() / "Zirkulon", ignored);
}

// The program is stopped before its wineserver. Both steps run while the base class's members,
// such as server_ and log_, still exist, as WineEnvironment needs them.
WineSession::~WineSession() {
  program_.Stop();
  EndWine();
}

std::vector<std::pair<std::string, std::string>> WineSession::WineEnvironment() const {
  return {{"DISPLAY", server_ ? server_->Display() : ""},
          {"WINEPREFIX", prefix_.string()},
          {"WINEDEBUG", "-all"},
          // No offer to install Mono or Gecko: the game needs neither.
          {"WINEDLLOVERRIDES", "mscoree,mshtml="},
          // Wine names the profile's folder after the user.
          {"USER", user_},
          {"HOME", home_.string()},
          {"SDL_AUDIODRIVER", "dummy"}};
}

void WineSession::EndWine() {
  // A constructor that gave up early leaves no prefix, and an empty WINEPREFIX would not single
  // out this session's server.
  if (prefix_.empty()) return;
  // First -k kills the prefix's server, then -w waits until it is gone.
  for (const char* option : {"-k", "-w"}) {
    ChildProcess server({kWineServer, option}, {WineEnvironment(), log_.string()});
    server.WaitExit(kReactLimit);
  }
}

int WineSession::RunWine(const std::vector<std::string>& arguments, milliseconds limit) {
  std::vector<std::string> argv{kWine};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ChildProcess run(argv, {WineEnvironment(), log_.string()});
  const auto status = run.WaitExit(limit);
  return status ? ExitStatus(*status) : -1;
}

fs::path WineSession::ProfileFolder() const {
  return prefix_ / "drive_c" / "users" / user_;
}

void WineSession::StartProgram(const std::vector<std::string>& arguments) {
  // Unpacking happens on the first start only: later starts reuse programExe_, and a path given to
  // SetProgram beforehand skips the zip altogether.
  if (programExe_.empty()) {
    unpacked_ = folder_ / "unpacked";
    ChildProcess unzip({"unzip", "-q", WindowsZip().string(), "-d", unpacked_.string()},
                       {{}, log_.string()});
    const auto status = unzip.WaitExit(kReactLimit);
    // After a failed unzip programExe_ stays empty and nothing is started, so the next call tries
    // again.
    if (!status || ExitStatus(*status) != 0) return;
    for (const auto& entry : fs::recursive_directory_iterator(unpacked_))
      if (entry.path().filename() == "zirkulon.exe") programExe_ = entry.path();
  }
  // Started from a folder of its own, not the program's: the program finds its assets itself.
  std::vector<std::string> argv{kWine, programExe_.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  program_ = ChildProcess(argv, {WineEnvironment(), log_.string(), -1, errorLog_.string()});
}

void WineFixture::StartWineSession(Desktop desktop, const Profile& profile) {
  session_ = std::make_unique<WineSession>(desktop, profile);
  // GTEST_FAIL returns from this function only, so a SetUp with more to do must check
  // HasFatalFailure() before it goes on.
  if (!S().Problem().empty()) GTEST_FAIL() << S().Problem();
}

}  // namespace e2e
