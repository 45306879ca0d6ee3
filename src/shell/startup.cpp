#include "shell/startup.h"

#include "fame/score_file.h"
#include "game/state.h"
#include "instructions/instructions.h"
#include "online/sharing.h"
#include "platform/audio.h"
#include "platform/graphics.h"
#include "platform/gui.h"
#include "platform/system.h"
#include "shell/music_key.h"
#include "shell/pad_keys.h"
#include "shell/replay_run.h"
#include "shell/settings_file.h"
#include "shell/sharing_choice.h"
#include "shell/title_loop.h"
#include "shell/withdraw.h"

namespace {

// Asks for full screen or a window, and whether the balls carry symbols; with a server, also
// whether to share finished games and under which name. Closing the dialog ends the program
// before anything loads. The boxes start as the settings file left them, and a changed choice is
// written back to the file for the next start, as a server given on the command line is
// (`saveServer`).
void AskScreenMode(bool saveServer) {
  modeWindow = CreateGuiWindow("Zirkulon screen mode", 220, 190 + SharingChoiceHeight());
  modePanel = CreatePanel("Select screen mode", 8, 8, 198, 80, modeWindow);
  SetWindowIcon("icon2.ico");
  const Gadget fullScreenButton = CreateRadioButton("Full screen", 34, 4, 120, 27, modePanel);
  SetGadgetTooltip(fullScreenButton, "This is not recommended for Windows 10");
  const Gadget windowedButton = CreateRadioButton("Windowed", 34, 30, 120, 27, modePanel);
  SetGadgetTooltip(windowedButton, "Recommended for Windows 10");
  const Gadget playButton = CreatePushButton("Play", 70, 92, 60, 34, modeWindow);
  const Gadget symbolsBox = CreateCheckBox("Symbols on balls", 44, 130, 160, 27, modeWindow);
  SetGadgetTooltip(symbolsBox, "Recommended if red and green look alike to you");
  SetButtonState(symbolsBox, ballSymbols != 0);
  const SharingChoice sharing = AddSharingChoice(modeWindow, 156);

  while (true) {
    const GuiEvent event = WaitGuiEvent();
    if (event.kind == GuiEventKind::kWindowClose || event.kind == GuiEventKind::kAppTerminate)
      EndProgram(0);
    if (event.kind == GuiEventKind::kGadgetAction && event.source == playButton) {
      if (!TakeSharingChoice(sharing, saveServer)) continue;
      fullScreen = ButtonSelected(fullScreenButton) ? 1 : 0;
      const int symbols = ButtonSelected(symbolsBox) ? 1 : 0;
      if (symbols != ballSymbols) {
        ballSymbols = symbols;
        SaveSymbolsSetting();
      }
      FreeGadget(modeWindow);
      modeWindow = modePanel = 0;
      return;
    }
  }
}

void ShowLoadingPicture() {
  Flip();
  const TImage loading = LoadImage("gfx\\loading.png", kDefaultImageFlags);
  DrawImage(loading, 270, 229);
  Flip();
}

// Prints the answer on the standard output and ends with `status`. An answer that did not get
// there (a full disk, a closed pipe) is no success: the program says so and ends with `lost`.
[[noreturn]] void AnswerAndEnd(const std::string& text, int status, int lost) {
  if (WriteToTerminal(text, false)) EndProgram(status);
  WriteToTerminal("zirkulon: cannot write to the standard output\n", true);
  EndProgram(lost);
}

// Answers --help, --version and usage errors on the terminal, ending the program; touches no
// window, sound or file.
void AnswerOnTerminal(const CommandLine& commandLine) {
  if (!commandLine.error.empty()) {
    WriteToTerminal("zirkulon: " + commandLine.error + "\n" + UsageText(), true);
    EndProgram(2);
  }
  if (commandLine.help || commandLine.version)
    AnswerAndEnd(commandLine.help ? UsageText() : VersionText(), 0, 1);
}

void CreateArrays() {
  ringColor.assign(kRingSlots, 0);
  levels.assign(kLevelCount, nullptr);
  balls.assign(kRingSlots, nullptr);
  fameNames.assign(kFameRows, "");
  fameScores.assign(kFameRows, 0);
  fameMaxInARow.assign(kFameRows, 0);
  fameRounds.assign(kFameRows, 0);
}

// --verify FILE: plays the file with no window and no sound, prints the result, and ends the
// program with 0 when it is the one the file records, 1 when it differs, 2 when the file is no
// replay this game plays (damaged, later, too long) or the result cannot be written, as cmp and
// diff tell trouble.
[[noreturn]] void VerifyReplayFile(const std::string& path) {
  // Read before the platform starts, which changes the working folder.
  Replay replay;
  std::string error;
  if (!ReadReplayFile(path, replay, error)) {
    WriteToTerminal("zirkulon: " + error + "\n", true);
    EndProgram(2);
  }
  UseSilentPlatform();
  StartPlatform();
  OpenGraphics(false);
  LoadGame();
  const ReplayOutcome outcome = RunReplay(replay);
  auto result = [](int score, int run, int rounds) {
    return "score " + std::to_string(score) + ", longest run " + std::to_string(run) + ", rounds " +
           std::to_string(rounds);
  };
  const std::string reached = result(outcome.score, outcome.maxInARow, outcome.rounds);
  if (outcome.MatchesRecord(replay)) AnswerAndEnd(path + ": " + reached + " (as recorded)\n", 0, 2);
  std::string text = path + ": " + reached + "; the replay records " +
                     result(replay.score, replay.maxInARow, replay.rounds);
  if (!outcome.faithful) text += "; the game did not play as recorded";
  AnswerAndEnd(text + "\n", 1, 2);
}

}  // namespace

void LoadGame() {
  // Backgrounds, meter, cross and font are drawn by their top-left corner...
  imgTitle = LoadImage("gfx\\titlescreen.jpg", kDefaultImageFlags);
  imgRoundBack = LoadImage("gfx\\bg2.jpg", kDefaultImageFlags);
  imgPanelBack = LoadImage("gfx\\bg.jpg", kDefaultImageFlags);
  imgSpeedMeter = LoadImage("gfx\\bullet_speed_meter.png", kDefaultImageFlags);
  imgAim = LoadImage("gfx\\aim.png", kMaskedImage);
  imgFont = LoadImage("gfx\\plimsotte_8x8.png", kMaskedImage);

  // ...balls, bullets, explosions and level objects by their centre.
  AutoMidHandle(true);
  SetMaskColor(0, 0, 0);
  imgBall = LoadImage("gfx\\ball.png", kMaskedImage);
  imgBullet = LoadImage("gfx\\bullet.png", kMaskedImage);
  imgExplosion = LoadImage("gfx\\explosion2.png", kMaskedImage | 8);
  imgSymbols = LoadImage("gfx\\symbols.png", kMaskedImage);
  sndBlast = LoadSound("fx\\explosion.ogg", 0);
  sndChain = LoadSound("fx\\explosion2.ogg", 0);
  sndFallOut = LoadSound("fx\\explosion_single_large_08.ogg", 0);
  sndHit = LoadSound("fx\\hit.ogg", 0);

  CreateArrays();

  sndMusic = LoadSound("music\\music.ogg", kLoopSound | kStreamSound | kMusicSound);
  sndFinale =
      LoadSound("music\\tacky_background_music.ogg", kLoopSound | kStreamSound | kMusicSound);
  musicChannel = CueSound(sndMusic);

  LoadInstructions();
  LoadHallOfFame();
  SetupLevels();
}

void RunZirkulon(const CommandLine& commandLine) {
  SetProgramName("Zirkulon");
  UsePadKeys();
  AnswerOnTerminal(commandLine);
  if (!commandLine.verifyFile.empty()) VerifyReplayFile(commandLine.verifyFile);
  // Read before the platform starts, which changes the working folder.
  Replay watched;
  if (!commandLine.replayFile.empty()) {
    std::string error;
    if (!ReadReplayFile(commandLine.replayFile, watched, error)) {
      WriteToTerminal("zirkulon: " + error + "\n", true);
      EndProgram(2);
    }
  }
  StartPlatform();
  if (!commandLine.withdrawId.empty()) {
    LoadSettings();
    if (!commandLine.server.empty()) sharingServer = commandLine.server;
    WithdrawResult(commandLine.withdrawId);
  }
  bulletList.Clear();
  explosionList.Clear();
  droppingList.Clear();
  SetAppTitle("Zirkulon");

  LoadSettings();
  // Before the dialog, so that its box shows what this run will do; an untouched box saves nothing.
  if (commandLine.ballSymbols >= 0) ballSymbols = commandLine.ballSymbols;
  if (commandLine.pageServer) sharingServer = *commandLine.pageServer;
  if (!commandLine.server.empty()) sharingServer = commandLine.server;
  // A replay to watch needs no choice: a window unless full screen is asked for.
  if (commandLine.screenMode == ScreenModeChoice::kAsk && commandLine.replayFile.empty())
    AskScreenMode(!commandLine.server.empty());
  else
    fullScreen = commandLine.screenMode == ScreenModeChoice::kFullScreen ? 1 : 0;

  OpenGraphics(fullScreen == 1);
  SetWindowIcon("icon2.ico");
  HidePointer();
  ShowLoadingPicture();
  SeedRnd(MilliSecs());

  LoadGame();
  StartMusicKey();

  SetChannelVolume(musicChannel, 1.0f);
  SetChannelPaused(musicChannel, false);

  if (!commandLine.replayFile.empty()) {
    WatchReplay(watched);
    EndProgram(0);
  }

  showInstructions = 0;
  resetAsked = 0;
  TitleLoop();
}
