// Makes the README's screenshots: runs the whole program under the headless back end with a
// scripted player (twice: the second time with symbols on the balls), and writes the screen as
// PNG at the moments worth showing. Where real play would take minutes (a run of four to
// explode, a cleared level), the script sets the game's state the way play would have left it.
//
// Usage: zirkulon_screenshots FOLDER
#include <png.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "game/state.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "shell/startup.h"
#include "support/reset_state.h"

namespace {

std::filesystem::path outFolder;
bool allWritten = true;

void Save(const std::string& name) {
  const std::vector<std::uint8_t> rgba = ReadScreenPixels();
  std::vector<std::uint8_t> rgb;
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB;
  const std::string path = (outFolder / name).string();
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), image.message);
    allWritten = false;
    return;
  }
  std::printf("%s\n", path.c_str());
}

// Four of a colour in a row at slots 25 to 28 and 32 to 35 explode in the next frame, and the
// three balls between them, cut off at the top of the ring, fall.
void SetUpFallingGroup() {
  const int colours[] = {4, 1, 1, 1, 1, 3, 4, 5, 2, 2, 2, 2, 5};
  for (int i = 0; i < 13; ++i) ringColor[24 + i] = colours[i];
}

// A run of four at slots 5 to 8 that explodes in the next frame.
void SetUpChain() {
  const int colours[] = {2, 3, 3, 3, 3, 4};
  for (int i = 0; i < 6; ++i) ringColor[4 + i] = colours[i];
}

// Every ball shot and the level object hit: the next frame ends the level.
void ClearLevel() {
  for (int& colour : ringColor) colour = 0;
  ballsLeft = 0;
  objHit = 1;
  blastActive = 0;
  DroppingBalls::DestroyEach();
  MyExplosion::DestroyEach();
}

using Script = std::map<int, std::function<void()>>;

// Runs the whole program with the dialog answered by the steps and the script's actions after
// their flips; true when it ended well.
bool RunScripted(const std::vector<headless::GuiScriptStep>& dialog, const Script& script) {
  ResetAllState();
  headless::Start();
  headless::ScriptGui(dialog);
  headless::OnFlip([&](int flip) {
    auto step = script.find(flip);
    if (step != script.end()) step->second();
    if (flip > 2000) headless::RequestTerminate();  // never run on if the script went astray
  });
  int status = 1;
  try {
    RunZirkulon();
  } catch (const headless::ProgramExit& exit) {
    status = exit.status;
    if (!exit.message.empty()) std::fprintf(stderr, "%s\n", exit.message.c_str());
  }
  headless::Stop();
  return status == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  outFolder = std::filesystem::absolute(argv[1]);
  std::filesystem::create_directories(outFolder);
  // The scores and settings of these scripted games go nowhere that matters.
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "zirkulon-shots";
  setenv("XDG_DATA_HOME", data.c_str(), 1);

  // The first two flips show black and the loading picture; flip 3 is the title screen's first.
  // Return after flip 5 starts the game in the next frame, flip 6; its moments count from there.
  const int kGame = 6;
  const Script script = {
      // Space is seen after the page is drawn: the instructions show from flip 5 on.
      {3,
       [] {
         Save("title.png");
         headless::PressKey(kKeySpace);
       }},
      {5,
       [] {
         Save("instructions.png");
         headless::PressKey(kKeySpace);
         headless::PressKey(kKeyReturn);
         headless::MoveMouse(150, 120);
       }},
      {kGame + 2, SetUpFallingGroup},
      // Three shots on their way.
      {kGame + 72, [] { headless::SetMouseButton(1, true); }},
      {kGame + 78, [] { headless::SetMouseButton(1, false); }},
      {kGame + 80, [] { headless::MoveMouse(330, 60); }},
      {kGame + 82, [] { headless::SetMouseButton(1, true); }},
      {kGame + 86, [] { headless::SetMouseButton(1, false); }},
      {kGame + 87, [] { headless::MoveMouse(90, 300); }},
      {kGame + 89, [] { headless::SetMouseButton(1, true); }},
      {kGame + 92, SetUpChain},
      {kGame + 93, [] { headless::SetMouseButton(1, false); }},
      {kGame + 100, [] { Save("play.png"); }},
      {kGame + 200, ClearLevel},
      {kGame + 201,
       [] {
         Save("level_end.png");
         headless::PressKey(kKeySpace);
       }},
      {kGame + 210,
       [] {
         level = 4;
         ClearLevel();
       }},
      {kGame + 212, [] { headless::PressKey(kKeySpace); }},
      {kGame + 260,
       [] {
         Save("congratulations.png");
         headless::PressKey(kKeyReturn);
       }},
      {kGame + 265, [] { headless::PressKey(kKeyEscape); }},
      {kGame + 267, [] { headless::PressKey(kKeyEscape); }},
  };

  bool ended = RunScripted({{GuiEventKind::kGadgetAction, "Play"}}, script);

  // A second game with the symbols' box ticked, a falling group and two shots on their way.
  const Script symbols = {
      {3, [] { headless::PressKey(kKeyReturn); }},
      {kGame + 1, [] { headless::MoveMouse(150, 120); }},
      {kGame + 2, SetUpFallingGroup},
      {kGame + 110, [] { headless::SetMouseButton(1, true); }},
      {kGame + 114, [] { headless::SetMouseButton(1, false); }},
      {kGame + 116, [] { headless::MoveMouse(330, 80); }},
      {kGame + 118, [] { headless::SetMouseButton(1, true); }},
      {kGame + 122, [] { headless::SetMouseButton(1, false); }},
      {kGame + 130, [] { Save("symbols.png"); }},
      {kGame + 131, [] { headless::PressKey(kKeyEscape); }},
      {kGame + 133, [] { headless::PressKey(kKeyEscape); }},
  };
  ended = RunScripted({{GuiEventKind::kGadgetAction, "Symbols on balls"},
                       {GuiEventKind::kGadgetAction, "Play"}},
                      symbols) &&
          ended;

  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
  return ended && allWritten ? 0 : 1;
}
