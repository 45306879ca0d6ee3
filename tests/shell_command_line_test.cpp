// The command line: options, their order, "--", and the usage errors that name the argument.
#include <gtest/gtest.h>

#include "shell/command_line.h"

namespace {

// One command line and all it should give. An empty error means that the line was accepted; the
// other fields are checked even when there is an error.
struct Case {
  std::vector<std::string> arguments;
  ScreenModeChoice screenMode;
  bool help, version;
  std::string error;
};

TEST(CommandLineTest, ReadsOptionsAndNamesTheFirstBadArgument) {
  using enum ScreenModeChoice;
  // What was read before a bad argument stays: "--windowed --bogus --help" keeps kWindowed, while
  // help is still false. After "--" nothing counts as an option, so even "--help" is an unexpected
  // argument there.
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
      {{"--verify"}, kAsk, false, false, "option '--verify' needs a FILE"},
      {{"--verify", ""}, kAsk, false, false, "option '--verify' needs a FILE"},
      {{"--replay="}, kAsk, false, false, "option '--replay' needs a FILE"},
  };
  for (const Case& c : cases) {
    // Brackets keep an empty argument visible: {""} is shown as "[] ", while no arguments at all
    // show nothing.
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "[" + argument + "] ";
    SCOPED_TRACE(shown);
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.screenMode, c.screenMode);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    // The whole message is compared, so a change of its wording in the parser has to be made in
    // the table too.
    EXPECT_EQ(line.error, c.error);
  }
}

// The field has three values: -1 when neither option was given, 0 for forced off and 1 for forced
// on. A plain bool could not tell "not asked" from "off". Other options in between do not disturb
// the last choice.
TEST(CommandLineTest, SymbolsAreForcedOnOrOffOnlyWhenAskedAndTheLastChoiceCounts) {
  const struct {
    std::vector<std::string> arguments;
    int ballSymbols;
  } cases[] = {
      {{}, -1},
      {{"--windowed"}, -1},
      {{"--symbols"}, 1},
      {{"--no-symbols"}, 0},
      {{"--symbols", "--no-symbols"}, 0},
      {{"--no-symbols", "--fullscreen", "--symbols"}, 1},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.ballSymbols, c.ballSymbols) << c.arguments.size() << " arguments";
    EXPECT_EQ(line.error, "");
  }
  // An option without a value refuses even a sensible one, just as the screen modes do.
  EXPECT_EQ(ParseCommandLine({"--symbols=1"}).error, "option '--symbols' takes no value");
}

// The value may be the next argument or follow an equals sign, and it is kept as written, final
// slash included. A missing value and an empty one give the same error, so an empty server can
// only mean that none was asked for.
TEST(CommandLineTest, AServerIsTakenInEitherFormAndNeverEmpty) {
  EXPECT_EQ(ParseCommandLine({}).server, "");
  EXPECT_EQ(ParseCommandLine({"--server", "https://fame.example/"}).server,
            "https://fame.example/");
  EXPECT_EQ(ParseCommandLine({"--server=http://127.0.0.1:8080"}).server, "http://127.0.0.1:8080");
  EXPECT_EQ(ParseCommandLine({"--server"}).error, "option '--server' needs a URL");
  EXPECT_EQ(ParseCommandLine({"--server="}).error, "option '--server' needs a URL");
}

TEST(CommandLineTest, TheUsageNamesEveryOptionAndTheVersionIsTheProjects) {
  const std::string usage = UsageText();
  // With a start position of 0, rfind can match only at the very beginning, which makes this a
  // "starts with" check.
  EXPECT_EQ(usage.rfind("Usage: zirkulon [OPTION]...\n", 0), 0u) << usage;
  for (const char* option :
       {"--fullscreen", "--windowed", "--symbols", "--no-symbols", "--help", "--version"}) {
    // The line break and two spaces tie the match to the start of an option's line, and the space
    // after it keeps a longer option with the same beginning from counting.
    EXPECT_NE(usage.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    // Each option is parsed alone, so one that needs a value, such as "--server", would fail here
    // and cannot simply join this list.
    EXPECT_EQ(ParseCommandLine({option}).error, "") << "the usage offers only what is read";
  }
  EXPECT_EQ(usage.back(), '\n');
  // The expected number comes from the build's own macro, so a new version needs no change here.
  EXPECT_EQ(VersionText(), std::string("zirkulon ") + ZIRKULON_VERSION + "\n");
}

}  // namespace
