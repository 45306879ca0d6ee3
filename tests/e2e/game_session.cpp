#include "e2e/game_session.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "e2e/screens.h"

namespace e2e {

namespace {

// Where the dialog's gadgets lie in its client area: the group box at (8, 8), its buttons below
// its caption line, Play under the box and the symbols' check box under Play.
constexpr int kPanelX = 8 + 2, kPanelY = 8 + 16;
const std::pair<std::string, Rect> kDialogButtons[] = {
    {"Full screen", {kPanelX + 34, kPanelY + 4, 120, 27}},
    {"Windowed", {kPanelX + 34, kPanelY + 30, 120, 27}},
    {"Play", {70, 92, 60, 34}},
    {"Symbols on balls", {44, 130, 160, 27}},
    // With a server only: the sharing box and the name's field below the symbols' box.
    {"Share my results", {44, 156, 160, 27}},
    {"Name to share under", {44, 204, 120, 25}},
};

fs::path MakeFolder() {
  std::string pattern = (fs::temp_directory_path() / "zirkulon-e2e-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

void Pause(milliseconds time) {
  std::this_thread::sleep_for(time);
}

}  // namespace

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

GameSession::GameSession(Desktop desktop, const std::string& screen) : desktop_(desktop) {
  folder_ = MakeFolder();
  if (folder_.empty()) {
    problem_ = "no temporary folder";
    return;
  }
  home_ = folder_ / "home";
  dataHome_ = folder_ / "data";
  log_ = folder_ / "program.log";
  errorLog_ = folder_ / "program-errors.log";
  fs::create_directories(home_);
  fs::create_directories(dataHome_);
  fs::create_directories(folder_ / "wm-home");

  server_ = std::make_unique<XServer>(screen, (folder_ / "xvfb.log").string());
  if (!server_->Ok()) {
    problem_ = "Xvfb did not start";
    return;
  }
  x_ = std::make_unique<XClient>(server_->Display());
  if (!x_->Ok()) {
    problem_ = "cannot connect to " + server_->Display();
    return;
  }
  if (desktop == Desktop::kWindowManager) {
    windowManager_ =
        ChildProcess({"openbox", "--sm-disable"},
                     {{{"DISPLAY", server_->Display()}, {"HOME", (folder_ / "wm-home").string()}},
                      (folder_ / "openbox.log").string()});
    const auto deadline = Clock::now() + milliseconds(10000);
    while (!x_->ManagerRunning() && Clock::now() < deadline) Pause(milliseconds(50));
    if (!x_->ManagerRunning()) problem_ = "openbox did not start";
  }
}

GameSession::~GameSession() {
  program_.Stop();
  windowManager_.Stop();
  x_.reset();
  server_.reset();
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

void GameSession::StartProgram(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {ZIRKULON_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ChildProcess::Options options{{{"DISPLAY", server_->Display()},
                                 {"HOME", home_.string()},
                                 {"XDG_DATA_HOME", dataHome_.string()},
                                 {"SDL_AUDIODRIVER", "dummy"},
                                 // Libraries that the window system loads and unloads again
                                 // leave allocations that the leak checker cannot name; the
                                 // unit tests check the game's own code for leaks.
                                 {"ASAN_OPTIONS", "detect_leaks=0"}},
                                log_.string()};
  options.env.insert(options.env.end(), programEnv_.begin(), programEnv_.end());
  options.errorLog = errorLog_.string();
  program_ = ChildProcess(argv, options);
}

void GameSession::SetProgramEnv(const std::string& name, const std::string& value) {
  programEnv_.emplace_back(name, value);
}

int GameSession::WaitExit(milliseconds limit) {
  const auto status = program_.WaitExit(limit);
  return status ? ExitStatus(*status) : -1;
}

std::string GameSession::ProgramOutput() const {
  std::ifstream in(log_);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string GameSession::ProgramErrors() const {
  std::ifstream in(errorLog_);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<WindowId> GameSession::WaitDialog() {
  return x_->FindWindow("Zirkulon screen mode", kStartLimit);
}

void GameSession::ChooseInDialog(WindowId dialog, const std::string& label) {
  const auto box = x_->Box(dialog);
  if (!box) return;
  for (const auto& [name, rect] : kDialogButtons)
    if (name == label) x_->Click(box->x + rect.x + rect.w / 2, box->y + rect.y + rect.h / 2);
}

void GameSession::PressPlay(WindowId dialog) {
  ChooseInDialog(dialog, "Play");
}

std::optional<WindowId> GameSession::GameWindow(milliseconds limit) {
  return x_->FindWindow("Zirkulon", limit);
}

std::optional<WindowBox> GameSession::WaitForWindow(
    const std::function<bool(const WindowBox&)>& check, milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  std::optional<WindowBox> box;
  while (true) {
    if (const auto window = GameWindow()) box = x_->Box(*window);
    if (box && check(*box)) return box;
    if (Clock::now() >= deadline || !program_.Running()) return std::nullopt;
    Pause(milliseconds(40));
  }
}

std::optional<Rect> GameSession::GameArea() {
  const auto window = GameWindow();
  if (!window) return std::nullopt;
  const auto box = x_->Box(*window);
  if (!box) return std::nullopt;
  const double scale = std::min(static_cast<double>(box->width) / kGameWidth,
                                static_cast<double>(box->height) / kGameHeight);
  const int width = static_cast<int>(kGameWidth * scale);
  const int height = static_cast<int>(kGameHeight * scale);
  return Rect{box->x + (box->width - width) / 2, box->y + (box->height - height) / 2, width,
              height};
}

Picture GameSession::GameFrame() {
  const auto area = GameArea();
  if (!area || area->w <= 0 || area->h <= 0) return {};
  const Picture shown = x_->Grab(area->x, area->y, area->w, area->h);
  if (area->w == kGameWidth && area->h == kGameHeight) return shown;
  return shown.GameFrom({0, 0, area->w, area->h});
}

bool GameSession::WaitForFrame(const std::function<bool(const Picture&)>& check,
                               milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (true) {
    Picture frame = GameFrame();
    if (frame.width == kGameWidth) {
      last_ = std::move(frame);
      if (check(last_)) return true;
    }
    if (Clock::now() >= deadline || !program_.Running()) return false;
    Pause(milliseconds(40));
  }
}

bool GameSession::StartWindowedToTitle() {
  StartProgram();
  const auto dialog = WaitDialog();
  if (!dialog) return false;
  // A window manager may still be placing the dialog: its buttons are clicked where it stays.
  if (UnderWindowManager()) {
    X().FrameExtents(*dialog, kReactLimit);
    Pause(milliseconds(200));
  }
  ChooseInDialog(*dialog, "Windowed");
  PressPlay(*dialog);
  if (!GameWindow(kStartLimit) || !WaitForFrame(ShowsTitlePicture, kStartLimit)) return false;
  FocusGame();
  return true;
}

bool GameSession::StartToTitle(const std::vector<std::string>& arguments) {
  StartProgram(arguments);
  if (!GameWindow(kStartLimit) || !WaitForFrame(ShowsTitlePicture, kStartLimit)) return false;
  FocusGame();
  return true;
}

bool GameSession::StartGame() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    x_->PressKey("Return");
    if (!WaitForFrame(ShowsRing, kReactLimit)) continue;
    // The first frame draws the display before a run dealt with the ring explodes; any later
    // frame, told by the ring having turned, shows the score that the first frame made.
    const Picture first = last_;
    return WaitForFrame(
        [&](const Picture& frame) { return ShowsRing(frame) && RingChanged(frame, first) > 0; },
        kReactLimit);
  }
  return false;
}

bool GameSession::StartFreshGame() {
  // About one fresh ring in four holds a run; ten tries all failing is a chance of one in a
  // million.
  return StartDealtGame(true, 10);
}

bool GameSession::StartScoringGame() {
  // Thirty tries without a run are a chance of about one in six thousand.
  return StartDealtGame(false, 30);
}

bool GameSession::StartDealtGame(bool scoreZero, int attempts) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (program_.Running()) {
      // A program left running (a game that exploded a run, or one the test started itself)
      // is ended at once, saving nothing; the score file is put back as the test made it.
      program_.Signal(SIGKILL);
      program_.WaitExit(kReactLimit);
      std::error_code ignored;
      fs::remove(ScoreFile(), ignored);
      if (preparedScores_) WriteScoreFile(*preparedScores_);
    }
    if (!StartWindowedToTitle() || !StartGame()) return false;
    // A ring dealt with runs of four explodes them in the first frame; that score would change
    // what the game leaves in the hall of fame, and the gaps may cut off a group whose fall ends
    // the game a few seconds later. Such a game is used only when a score is wanted.
    if (ShowsScoreZero(last_) == scoreZero) return true;
  }
  return false;
}

void GameSession::EscapeToTitleAndEnd() {
  x_->PressKey("Escape");
  EXPECT_TRUE(WaitForFrame(
      [](const Picture& frame) {
        return ShowsTitlePicture(frame) && bool(ShowsHallOfFame(frame, DefaultFame()));
      },
      kReactLimit))
      << "Escape returns to the title screen";
  x_->PressKey("Escape");
  EXPECT_EQ(WaitExit(kReactLimit), 0);
}

void GameSession::WriteScoreFile(const std::string& bytes) {
  preparedScores_ = bytes;
  fs::create_directories(ScoreFile().parent_path());
  std::ofstream(ScoreFile(), std::ios::binary) << bytes;
}

std::string GameSession::ReadScoreFile() const {
  return FileBytes(ScoreFile());
}

Place GameSession::ScreenPoint(int gameX, int gameY) {
  const Rect area = GameArea().value_or(Rect{0, 0, kGameWidth, kGameHeight});
  // The middle of the screen pixels that show the game pixel.
  return {area.x + static_cast<int>((gameX + 0.5) * area.w / kGameWidth),
          area.y + static_cast<int>((gameY + 0.5) * area.h / kGameHeight)};
}

void GameSession::MoveMouse(int gameX, int gameY) {
  const Place p = ScreenPoint(gameX, gameY);
  x_->MovePointer(p.x, p.y);
}

bool GameSession::FireAt(int aimX, int aimY) {
  MoveMouse(aimX, aimY);
  if (!WaitForFrame([&](const Picture& f) { return ShowsAimingCross(f, aimX, aimY); }, kReactLimit))
    return false;
  // On Windows the click that activates a window is the window's, not the game's: a press that
  // starts no charge is made again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    x_->Button(1, true);
    const bool charging =
        WaitForFrame([](const Picture& f) { return MeterMark(f) >= 216 && MeterMark(f) < 316; },
                     milliseconds(3000));
    x_->Button(1, false);
    if (charging)
      return WaitForFrame([](const Picture& f) { return MeterMark(f) == 316; }, kReactLimit);
  }
  return false;
}

void GameSession::FocusGame() {
  MoveMouse(kGameWidth / 2, kGameHeight / 2);
  Pause(milliseconds(200));
}

void SessionFixture::StartSession(Desktop desktop, const std::string& screen) {
  session_ = std::make_unique<GameSession>(desktop, screen);
  if (!S().Problem().empty()) GTEST_FAIL() << S().Problem();
}

void SessionFixture::TearDown() {
  if (HasFailure() && session_) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    fs::create_directories("e2e-failures");
    const std::string shot = "e2e-failures/" + name + ".png";
    if (S().LastFrame().width > 0 && WritePicturePng(S().LastFrame(), shot))
      std::cout << "Last game picture: " << fs::absolute(shot).string() << "\n";
    if (S().Problem().empty()) std::cout << "Windows:\n" << S().X().DescribeWindows();
    std::cout << "Program " << (S().Program().Running() ? "still running" : "ended") << "\n";
    S().Program().Stop();
    std::cout << "Program output:\n" << S().ProgramLog() << "\n";
  }
  session_.reset();
}

}  // namespace e2e
