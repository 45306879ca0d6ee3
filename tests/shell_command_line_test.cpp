// The command line: options, their order, "--", and the usage errors that name the argument.
#include <gtest/gtest.h>

#include <optional>

#include "shell/command_line.h"

namespace {

// The arguments as a trace shows them, each in brackets.
std::string Shown(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const std::string& argument : arguments) shown += "[" + argument + "] ";
  return shown;
}

struct Case {
  std::vector<std::string> arguments;
  ScreenModeChoice screenMode;
  bool help, version;
  std::string error;
};

TEST(CommandLineTest, ReadsOptionsAndNamesTheFirstBadArgument) {
  using enum ScreenModeChoice;
  const Case cases[] = {
      {{}, kAsk, false, false, ""},
      {{"--fullscreen"}, kFullScreen, false, false, ""},
      {{"--windowed"}, kWindowed, false, false, ""},
      // Of the two screen modes the last one counts.
      {{"--fullscreen", "--windowed"}, kWindowed, false, false, ""},
      {{"--windowed", "--fullscreen"}, kFullScreen, false, false, ""},
      {{"--help", "--fullscreen"}, kFullScreen, true, false, ""},
      {{"--version"}, kAsk, false, true, ""},
      {{"--windowed", "--"}, kWindowed, false, false, ""},
      // Bad arguments: the first one is named, and nothing after it is read.
      {{"--full"}, kAsk, false, false, "unknown option '--full'"},
      {{"-h"}, kAsk, false, false, "unknown option '-h'"},
      {{"---help"}, kAsk, false, false, "unknown option '---help'"},
      {{"--FULLSCREEN"}, kAsk, false, false, "unknown option '--FULLSCREEN'"},
      {{"--windowed", "--bogus", "--help"}, kWindowed, false, false, "unknown option '--bogus'"},
      {{"--fullscreen=yes"}, kAsk, false, false, "option '--fullscreen' takes no value"},
      {{"--help="}, kAsk, false, false, "option '--help' takes no value"},
      {{"--nope=1"}, kAsk, false, false, "unknown option '--nope=1'"},
      {{"fullscreen"}, kAsk, false, false, "unexpected argument 'fullscreen'"},
      {{"-"}, kAsk, false, false, "unexpected argument '-'"},
      {{""}, kAsk, false, false, "unexpected argument ''"},
      {{"--", "--help"}, kAsk, false, false, "unexpected argument '--help'"},
      {{"--", "--"}, kAsk, false, false, "unexpected argument '--'"},
      {{"--version", "scores.dat"}, kAsk, false, true, "unexpected argument 'scores.dat'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.screenMode, c.screenMode);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(CommandLineTest, SymbolsOptionsTheLastCounting) {
  struct SymbolsCase {
    std::vector<std::string> arguments;
    std::optional<bool> symbols;
    std::string error;
  };
  const SymbolsCase cases[] = {
      {{}, std::nullopt, ""},
      {{"--symbols"}, true, ""},
      {{"--no-symbols"}, false, ""},
      {{"--symbols", "--no-symbols"}, false, ""},
      {{"--no-symbols", "--windowed", "--symbols"}, true, ""},
      {{"--symbols=on"}, std::nullopt, "option '--symbols' takes no value"},
      {{"--symbols", "--no-symbols=1"}, true, "option '--no-symbols' takes no value"},
      {{"--symbol"}, std::nullopt, "unknown option '--symbol'"},
      {{"--nosymbols"}, std::nullopt, "unknown option '--nosymbols'"},
  };
  for (const SymbolsCase& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.symbols, c.symbols);
    EXPECT_EQ(line.error, c.error);
  }
  EXPECT_EQ(ParseCommandLine({"--symbols", "--windowed"}).screenMode, ScreenModeChoice::kWindowed)
      << "the screen mode is its own choice";
}

TEST(CommandLineTest, TheUsageNamesEveryOptionAndTheVersionIsTheProjects) {
  const std::string usage = UsageText();
  EXPECT_EQ(usage.rfind("Usage: zirkulon [OPTION]...\n", 0), 0u) << usage;
  for (const char* option :
       {"--fullscreen", "--windowed", "--symbols", "--no-symbols", "--help", "--version"}) {
    EXPECT_NE(usage.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    EXPECT_EQ(ParseCommandLine({option}).error, "") << "the usage offers only what is read";
  }
  EXPECT_EQ(usage.back(), '\n');
  EXPECT_EQ(VersionText(), std::string("zirkulon ") + ZIRKULON_VERSION + "\n");
}

}  // namespace
