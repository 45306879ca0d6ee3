// The start-up dialog's sharing part, in whole runs of the program: shown only with a server,
// starting as the settings file left it, a ticked box refused without a name to share under, and
// the choice written to the file only when it changed.
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "online/sharing.h"
#include "platform/input.h"
#include "shell/command_line.h"
#include "shell/settings_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Step = headless::GuiScriptStep;
const Step kPressPlay{GuiEventKind::kGadgetAction, "Play"};
const Step kCloseDialog{GuiEventKind::kWindowClose, "Zirkulon screen mode"};
const Step kClickShare{GuiEventKind::kGadgetAction, "Share my results"};
Step TypeName(const std::string& text) {
  return {GuiEventKind::kGadgetAction, "Name to share under", text};
}

const std::string kServer = "server=http://127.0.0.1:8080/\n";
const std::string kRefused = "Type a name of 1 to 8 letters to share under.";
// The title loop's first frame (after a black one and the loading picture).
constexpr int kFirstTitleFlip = 3;

// What the dialog showed when it first waited for the player, and what it said last.
struct Seen {
  bool shown = false;  // the sharing part
  bool box = false;
  std::string name, message;
  bool operator==(const Seen&) const = default;
};

class SharingChoiceTest : public ProgramRunTest {
 protected:
  // A fresh platform and no settings file, or one holding `bytes`.
  void Begin(const std::optional<std::string>& bytes) {
    headless::Stop();
    headless::Start();
    ResetAllState();
    fs::remove_all(fs::path(SettingsFilePath()).parent_path());
    if (bytes) {
      fs::create_directories(fs::path(SettingsFilePath()).parent_path());
      WriteFileBytes(SettingsFilePath(), *bytes);
    }
  }

  // Runs the program through the dialog's steps; the title, if reached, ends it at once.
  int Run(const std::vector<Step>& steps, const CommandLine& commandLine) {
    headless::ScriptGui(steps);
    seen_ = {};
    reachedTitle_ = false;
    bool first = true;
    headless::OnGuiWait([&] {
      for (const auto& g : headless::GuiGadgets()) {
        if (first && g.label == "Share my results") {
          seen_.shown = true;
          seen_.box = g.selected;
        }
        if (first && g.kind == "field") seen_.name = g.text;
        if (g.kind == "text") seen_.message = g.text;
      }
      first = false;
    });
    headless::OnFlip([&](int flip) {
      if (flip != kFirstTitleFlip) return;
      reachedTitle_ = true;
      headless::PressKey(kKeyEscape);
    });
    std::string message;
    return RunProgram(&message, commandLine);
  }

  std::optional<std::string> FileNow() const {
    if (!fs::exists(SettingsFilePath())) return std::nullopt;
    return ReadFileBytes(SettingsFilePath());
  }

  Seen seen_;
  bool reachedTitle_ = false;
};

TEST_F(SharingChoiceTest, ShownOnlyWithAServerBelowTheOtherGadgetsInATallerWindow) {
  using Row = std::tuple<std::string, std::string, int, int, int, int>;
  struct Case {
    const char* name;
    std::optional<std::string> file;
    std::vector<std::string> arguments;
    int windowHeight;
    std::optional<std::string> pageServer = std::nullopt;  // the browser page's
  };
  const Case cases[] = {
      {"no server", std::nullopt, {}, 190},
      {"sharing chosen, but no server", "share=on\nname=ACE\n", {}, 190},
      {"the server turned off", "server=\nshare=on\nname=ACE\n", {}, 190},
      {"a server in the file", kServer, {}, 300},
      {"a server on the command line", std::nullopt, {"--server", "https://fame.example/"}, 300},
      // In the browser the page's server counts, and the file's none.
      {"the page's server", std::nullopt, {}, 300, "http://127.0.0.1:8080/"},
      {"a page without one, whatever the file says", kServer + "share=on\nname=ACE\n", {}, 190, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(c.file);
    std::vector<Row> gadgets;
    headless::OnGuiWait([&] {
      gadgets.clear();
      for (const auto& g : headless::GuiGadgets())
        gadgets.emplace_back(g.kind, g.label, g.x, g.y, g.width, g.height);
    });
    headless::ScriptGui({kCloseDialog});
    CommandLine commandLine = ParseCommandLine(c.arguments);
    commandLine.pageServer = c.pageServer;
    EXPECT_EQ(RunProgram(nullptr, commandLine), 0);
    ASSERT_FALSE(gadgets.empty());
    EXPECT_EQ(gadgets[0], Row("window", "Zirkulon screen mode", 0, 0, 220, c.windowHeight));
    const std::vector<Row> sharing = {{"check", "Share my results", 44, 156, 160, 27},
                                      {"field", "Name to share under", 44, 204, 120, 25},
                                      {"text", "", 8, 234, 198, 30}};
    if (c.windowHeight == 190) {
      EXPECT_EQ(gadgets.size(), 6u) << "the dialog as it is without sharing";
    } else {
      ASSERT_EQ(gadgets.size(), 9u);
      EXPECT_EQ(std::vector<Row>(gadgets.begin() + 6, gadgets.end()), sharing);
      // Inside the window's client area (the window's size includes a frame of 6 by 26).
      EXPECT_LE(234 + 30, 300 - 26);
    }
    EXPECT_EQ(FileNow(), c.file) << "closing the dialog writes nothing";
  }
}

TEST_F(SharingChoiceTest, TheChoiceIsTakenAndWrittenOnlyWhenItChanged) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    std::vector<Step> steps;
    Seen seen;  // at the first wait, and the last message
    bool played;
    int on;
    std::string sharedName;
    std::optional<std::string> fileAfter;
    std::vector<std::string> arguments = {};
    std::optional<std::string> pageServer = std::nullopt;
  };
  const std::string kOnAce = kServer + "share=on\nname=ACE\n";
  const Case cases[] = {
      {"no server: nothing of it, the file as it was",
       "share=on\nname=ACE\n",
       {kPressPlay},
       {},
       true,
       1,
       "ACE",
       "share=on\nname=ACE\n"},
      {"untouched",
       kServer + "name=ACE\n",
       {kPressPlay},
       {true, false, "ACE", ""},
       true,
       0,
       "ACE",
       kServer + "name=ACE\n"},
      {"kept on, untouched", kOnAce, {kPressPlay}, {true, true, "ACE", ""}, true, 1, "ACE", kOnAce},
      {"ticked with a name typed",
       kServer,
       {kClickShare, TypeName("ace"), kPressPlay},
       {true, false, "", ""},
       true,
       1,
       "ACE",
       "server=http://127.0.0.1:8080/\r\nshare=on\r\nname=ACE\r\n"},
      {"ticked and back",
       kServer,
       {kClickShare, kClickShare, kPressPlay},
       {true, false, "", ""},
       true,
       0,
       "",
       kServer},
      {"cleared, the name kept",
       kOnAce,
       {kClickShare, kPressPlay},
       {true, true, "ACE", ""},
       true,
       0,
       "ACE",
       "server=http://127.0.0.1:8080/\r\nshare=off\r\nname=ACE\r\n"},
      {"another name, the box clear",
       kServer + "name=ACE\n",
       {TypeName("Zed"), kPressPlay},
       {true, false, "ACE", ""},
       true,
       0,
       "ZED",
       "server=http://127.0.0.1:8080/\r\nname=ZED\r\nshare=off\r\n"},
      {"the same name typed again",
       kOnAce,
       {TypeName("ace"), kPressPlay},
       {true, true, "ACE", ""},
       true,
       1,
       "ACE",
       kOnAce},
      {"a name the table would not take, the box clear: the old name stays",
       kServer + "name=ACE\n",
       {TypeName("A1"), kPressPlay},
       {true, false, "ACE", ""},
       true,
       0,
       "ACE",
       kServer + "name=ACE\n"},
      {"the field takes eight letters at most",
       kServer,
       {kClickShare, TypeName("abcdefghij"), kPressPlay},
       {true, false, "", ""},
       true,
       1,
       "ABCDEFGH",
       "server=http://127.0.0.1:8080/\r\nshare=on\r\nname=ABCDEFGH\r\n"},
      // A ticked box never shares under no name: Play is refused with a message until a name
      // is typed or the box cleared.
      {"ticked without a name, then closed",
       kServer,
       {kClickShare, kPressPlay, kCloseDialog},
       {true, false, "", kRefused},
       false,
       0,
       "",
       kServer},
      {"ticked with a name of more than letters, then closed",
       kServer,
       {kClickShare, TypeName("R2D2"), kPressPlay, kCloseDialog},
       {true, false, "", kRefused},
       false,
       0,
       "",
       kServer},
      {"on in the file without a good name",
       kServer + "share=on\nname=A1\n",
       {kPressPlay, kCloseDialog},
       {true, true, "", kRefused},
       false,
       1,
       "",
       kServer + "share=on\nname=A1\n"},
      {"refused, then a name typed",
       kServer,
       {kClickShare, kPressPlay, TypeName("bo"), kPressPlay},
       {true, false, "", kRefused},
       true,
       1,
       "BO",
       "server=http://127.0.0.1:8080/\r\nshare=on\r\nname=BO\r\n"},
      {"refused, then the box cleared",
       kServer,
       {kClickShare, kPressPlay, kClickShare, kPressPlay},
       {true, false, "", kRefused},
       true,
       0,
       "",
       kServer},
      // A server given on the command line is kept once Play is pressed, with the rest as it was.
      {"--server, untouched",
       std::nullopt,
       {kPressPlay},
       {true, false, "", ""},
       true,
       0,
       "",
       "; Zirkulon's settings, written by the game\r\n[options]\r\n"
       "server=https://fame.example/\r\nshare=off\r\nname=\r\n",
       {"--server", "https://fame.example/"}},
      // The page's server is the page's to say each time: never written to the file.
      {"the page's server, untouched",
       std::nullopt,
       {kPressPlay},
       {true, false, "", ""},
       true,
       0,
       "",
       std::nullopt,
       {},
       "http://127.0.0.1:8080/"},
      {"the page's server, ticked with a name",
       std::nullopt,
       {kClickShare, TypeName("WEB"), kPressPlay},
       {true, false, "", ""},
       true,
       1,
       "WEB",
       "; Zirkulon's settings, written by the game\r\n[options]\r\nshare=on\r\nname=WEB\r\n",
       {},
       "http://127.0.0.1:8080/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(c.file);
    CommandLine commandLine = ParseCommandLine(c.arguments);
    commandLine.pageServer = c.pageServer;
    EXPECT_EQ(Run(c.steps, commandLine), 0);
    EXPECT_EQ(seen_, c.seen);
    EXPECT_EQ(reachedTitle_, c.played);
    if (c.played) {
      EXPECT_EQ(sharingOn, c.on);
      EXPECT_EQ(sharingName, c.sharedName);
    }
    EXPECT_EQ(FileNow(), c.fileAfter);
  }
}

}  // namespace
