// The Windows build run as a Windows player runs it, under Wine on an X server of the session's
// own: a Wine prefix for each profile (scripts/windows-test makes them), the program started from
// the folder it was unpacked or installed to, and the profile's %APPDATA%\Zirkulon for its table.
// Every Wine process of the prefix ends with the session, so the next one starts on its own
// display.
#pragma once

#include <string>
#include <vector>

#include "e2e/game_session.h"

namespace e2e {

// A prefix's folder in ZIRKULON_WINE_ROOT. Its one user's profile folder is named after the user.
using Profile = std::string;
inline const Profile kPlayer = "player";
// A user whose name no single-byte code page holds: only the wide calls find its folders.
inline const Profile kNonAsciiPlayer = "non-ascii";

// The downloads that scripts/windows-test names in the environment; empty when not set.
fs::path WindowsZip();
fs::path WindowsSetup();

class WineSession : public GameSession {
 public:
  WineSession(Desktop desktop, const Profile& profile);
  ~WineSession() override;

  // zirkulon.exe from the zip, unpacked afresh for the session; another program by SetProgram.
  void StartProgram(const std::vector<std::string>& arguments = {}) override;
  void SetProgram(const fs::path& program) { programExe_ = program; }
  const fs::path& UnpackedFolder() const { return unpacked_; }

  fs::path ScoreFile() const override { return AppData() / "Zirkulon" / "scores.dat"; }
  // The profile's folders on the Unix side.
  fs::path ProfileFolder() const;
  fs::path AppData() const { return ProfileFolder() / "AppData" / "Roaming"; }
  fs::path LocalAppData() const { return ProfileFolder() / "AppData" / "Local"; }
  fs::path Prefix() const { return prefix_; }

  // Runs a Windows program of the prefix to its end (or kills it after the limit); its exit
  // status, -1 when it did not end by itself.
  int RunWine(const std::vector<std::string>& arguments, milliseconds limit);

 private:
  std::vector<std::pair<std::string, std::string>> WineEnvironment() const;
  void EndWine();

  fs::path prefix_, unpacked_, programExe_;
  std::string user_;
};

// A fixture whose session runs the Windows build under Wine.
class WineFixture : public SessionFixture {
 protected:
  void StartWineSession(Desktop desktop, const Profile& profile);
  WineSession& W() { return static_cast<WineSession&>(S()); }
};

}  // namespace e2e
