// One run of the built program as a player starts it: an X server of its own (and, when asked,
// a window manager), a fresh home and data folder, the dummy audio driver, no standard input.
// Every wait has a time limit, and every process started here ends with the session.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/picture.h"
#include "e2e/x_client.h"

namespace e2e {

namespace fs = std::filesystem;

// How long the program may take to come up: the sanitised build loads its assets slowly.
inline constexpr milliseconds kStartLimit{30000};
// How long one visible reaction to an input may take.
inline constexpr milliseconds kReactLimit{10000};

enum class Desktop { kBare, kWindowManager };

inline std::string DesktopName(const ::testing::TestParamInfo<Desktop>& info) {
  return info.param == Desktop::kBare ? "Bare" : "WindowManager";
}
inline void PrintTo(Desktop desktop, std::ostream* out) {
  *out << (desktop == Desktop::kBare ? "no window manager" : "openbox");
}

struct Place {
  int x, y;
};

// Shots through the lower half of the ring, where they meet it first: the aiming cross's top-left
// corners, 13 pixels above and left of where the shots head.
inline constexpr Place kShotsThroughTheRing[] = {
    {237, 327}, {157, 307}, {317, 307}, {107, 247}, {367, 247}};

// A file's bytes; empty when it cannot be read.
std::string FileBytes(const fs::path& path);

class GameSession {
 public:
  // The screen is Xvfb's, "WIDTHxHEIGHTxDEPTH".
  GameSession(Desktop desktop, const std::string& screen = "1024x768x24");
  virtual ~GameSession();

  // Why the session could not start, empty when it did.
  const std::string& Problem() const { return problem_; }
  XClient& X() { return *x_; }
  bool UnderWindowManager() const { return desktop_ == Desktop::kWindowManager; }
  const std::string& DisplayName() const { return server_->Display(); }

  // The program's own folders; both empty until it writes.
  const fs::path& Home() const { return home_; }
  const fs::path& DataHome() const { return dataHome_; }
  virtual fs::path ScoreFile() const { return dataHome_ / "Zirkulon" / "scores.dat"; }
  fs::path SettingsFile() const { return dataHome_ / "Zirkulon" / "settings.ini"; }

  // Starts the program with the arguments; the environment set before applies to every start.
  virtual void StartProgram(const std::vector<std::string>& arguments = {});
  void SetProgramEnv(const std::string& name, const std::string& value);
  ChildProcess& Program() { return program_; }
  // The exit status, or -1 when the program was still running after the time.
  int WaitExit(milliseconds limit);
  // What the program wrote to its standard output and to its standard error, and both.
  std::string ProgramOutput() const;
  std::string ProgramErrors() const;
  std::string ProgramLog() const { return ProgramOutput() + ProgramErrors(); }
  // The folder of the session's own files, removed with the session.
  const fs::path& Folder() const { return folder_; }

  // The dialog: found, a radio button chosen or the check box clicked by its label, Play pressed.
  std::optional<WindowId> WaitDialog();
  void ChooseInDialog(WindowId dialog, const std::string& label);
  void PressPlay(WindowId dialog);

  // The game window, looked up afresh each time: the program may replace its window once it has
  // chosen a renderer.
  std::optional<WindowId> GameWindow(milliseconds limit = milliseconds(0));
  // Waits until the game window's client area passes the check; its box then, or nothing.
  std::optional<WindowBox> WaitForWindow(const std::function<bool(const WindowBox&)>& check,
                                         milliseconds limit);
  // Where the 640x480 picture lies on the screen: the largest 4:3 box centred in the window's
  // client area.
  std::optional<Rect> GameArea();
  // The game picture as shown now, at 640x480; empty when the window is not there.
  Picture GameFrame();
  // Waits until the game picture passes the check; the last picture looked at is kept.
  bool WaitForFrame(const std::function<bool(const Picture&)>& check, milliseconds limit);
  const Picture& LastFrame() const { return last_; }
  // Opens the dialog with Windowed chosen and waits for the title screen.
  bool StartWindowedToTitle();
  // Starts with the arguments, which choose the screen mode, and waits for the title screen.
  bool StartToTitle(const std::vector<std::string>& arguments);
  // Return on the title screen, and the ring shows.
  bool StartGame();
  // Escape from a game back to the title screen with the default table, and Escape again ends
  // the program with exit status 0.
  void EscapeToTitleAndEnd();
  // Starts the program in a window and a game whose score is still 0; the program is started
  // afresh until the ring it deals has no run to explode. A program already running is killed
  // first, so that it saves nothing into the score file that the test prepared.
  bool StartFreshGame();
  // The same, for a game whose ring was dealt with a run that exploded at once: it scores
  // above 0 whenever it ends.
  bool StartScoringGame();
  // Writes the score file that the program will load.
  void WriteScoreFile(const std::string& bytes);
  std::string ReadScoreFile() const;

  // Input in game coordinates.
  Place ScreenPoint(int gameX, int gameY);
  void MoveMouse(int gameX, int gameY);
  // In a game, aims with the cross's top-left corner at the point, charges a little and fires;
  // whether the meter rose and was empty again.
  bool FireAt(int aimX, int aimY);
  // Puts the pointer over the game so that keys reach it whether or not a manager gives focus.
  void FocusGame();

 protected:
  // Starts games afresh until one's first score is 0 or, asked for the other, above 0.
  bool StartDealtGame(bool scoreZero, int attempts);

  Desktop desktop_;
  fs::path folder_, home_, dataHome_, log_, errorLog_;
  std::vector<std::pair<std::string, std::string>> programEnv_;
  std::unique_ptr<XServer> server_;
  std::unique_ptr<XClient> x_;
  ChildProcess windowManager_;
  ChildProcess program_;
  Picture last_;
  std::optional<std::string> preparedScores_;
  std::string problem_;
};

// A test fixture that runs a session and, when a case fails, keeps its last game picture and
// the program's output for a look afterwards.
class SessionFixture : public ::testing::Test {
 protected:
  void StartSession(Desktop desktop, const std::string& screen = "1024x768x24");
  void TearDown() override;
  GameSession& S() { return *session_; }

  std::unique_ptr<GameSession> session_;
};

// A session on the desktop that the parameter names.
class SessionTest : public SessionFixture, public ::testing::WithParamInterface<Desktop> {
 protected:
  void SetUp() override { StartSession(GetParam(), screen_); }

  std::string screen_ = "1024x768x24";
};

}  // namespace e2e
