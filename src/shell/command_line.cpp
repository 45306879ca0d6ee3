/*
 * Turns the program's arguments into a CommandLine and builds the texts for help and version. One
 * table drives both parsing and help: the parser looks up each name there and calls the row's
 * function to set a field, while the usage text prints the same rows. Parsing goes left to right
 * and returns at the first error, which it reports in the result's error field. Nothing here acts
 * on the options or prints.
 */
#include "shell/command_line.h"

#include "platform/system.h"

namespace {

struct Option {
  const char* name;
  const char* help;
  // A plain function pointer, so the lambdas in the table cannot capture. The value is empty for
  // an option that takes none.
  void (*apply)(CommandLine&, const std::string& value);
  const char* valueName = nullptr;  // for an option that takes a value ("--x FILE", "--x=FILE")
};

// Each option is one row: its name, its line in the usage text and what it sets.
const Option kOptions[] = {
    {"--fullscreen", "start in full screen at once, without the screen-mode dialog",
     [](CommandLine& line, const std::string&) {
       line.screenMode = ScreenModeChoice::kFullScreen;
     }},
    {"--windowed", "start in a 640x480 window at once, without the dialog",
     [](CommandLine& line, const std::string&) { line.screenMode = ScreenModeChoice::kWindowed; }},
    {"--symbols", "symbols on the balls for this run, whatever the dialog last chose",
     [](CommandLine& line, const std::string&) { line.ballSymbols = 1; }},
    {"--no-symbols", "no symbols on the balls for this run",
     [](CommandLine& line, const std::string&) { line.ballSymbols = 0; }},
    {"--server", "share results on the hall of fame at URL (kept once Play is pressed)",
     [](CommandLine& line, const std::string& url) { line.server = url; }, "URL"},
    {"--replay", "watch the replay in FILE, then end",
     [](CommandLine& line, const std::string& file) { line.replayFile = file; }, "FILE"},
    {"--verify", "check the replay in FILE with no window and no sound, print its result",
     [](CommandLine& line, const std::string& file) { line.verifyFile = file; }, "FILE"},
    {"--withdraw", "withdraw your result ID from the shared hall of fame, then end",
     [](CommandLine& line, const std::string& id) { line.withdrawId = id; }, "ID"},
    {"--help", "show this help and end",
     [](CommandLine& line, const std::string&) { line.help = true; }},
    {"--version", "show the version and end",
     [](CommandLine& line, const std::string&) { line.version = true; }},
};

// Matches the whole name only, so "--full" does not find "--fullscreen". The pointer leads into
// the constant table and stays valid; null means no such option.
const Option* FindOption(const std::string& name) {
  for (const Option& option : kOptions)
    if (name == option.name) return &option;
  return nullptr;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first "--" is skipped. Anything after it, even a second "--", is an unexpected
    // argument.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    // "-" alone is an argument, not an option, as everywhere.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      // Fields set by earlier options keep their values on an error, so a caller has to look at
      // error first.
      line.error = "unexpected argument '" + argument + "'";
      return line;
    }
    // The first "=" splits name from value, so "--server=a=b" gives "--server" and "a=b". With no
    // "=", substr takes the whole argument as the name.
    const std::size_t equals = argument.find('=');
    const Option* option = FindOption(argument.substr(0, equals));
    if (!option) {
      line.error = "unknown option '" + argument + "'";
      return line;
    }
    std::string value;
    if (option->valueName && equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (option->valueName) {
      if (i + 1 == arguments.size()) {
        line.error = "option '" + std::string(option->name) + "' needs a " + option->valueName;
        return line;
      }
      // The next argument is taken whatever it looks like: "--replay --help" names a file
      // "--help". Moving i on keeps it from being read again as an option.
      value = arguments[++i];
    } else if (equals != std::string::npos) {
      line.error = "option '" + std::string(option->name) + "' takes no value";
      return line;
    }
    // An empty file name is no file: the option must not pass for one not given.
    if (option->valueName && value.empty()) {
      line.error = "option '" + std::string(option->name) + "' needs a " + option->valueName;
      return line;
    }
    // Reached only once the value has passed every check. A later option overwrites an earlier
    // one: "--windowed --fullscreen" leaves full screen.
    option->apply(line, value);
  }
  return line;
}

std::string UsageText() {
  std::string text =
      "Usage: zirkulon [OPTION]...\n"
      "A mouse-driven arcade game: shoot colours into a spinning ring of balls.\n\n";
  for (const Option& option : kOptions) {
    std::string name = option.name;
    if (option.valueName) name += std::string(" ") + option.valueName;
    // Pads the name to a column of 16 so the help texts line up. "--withdraw ID" has 13 characters
    // and gets three spaces; a name of 16 would touch its help, and a longer one would be cut.
    name.resize(16, ' ');
    text += "  " + name + option.help + "\n";
  }
  text +=
      "\n--verify ends with status 0 when the replay reaches the result it records, 1 when it\n"
      "differs, 2 when the file is no replay it plays or the result cannot be written.\n"
      "Without --fullscreen or --windowed a dialog asks for the screen mode.\n"
      "Alt+Enter or F11 switches between full screen and the window at any time.\n";
  text += SystemHasManualPages() ? "The manual page zirkulon(6) tells the keys and the files.\n"
                                 : "README.txt beside zirkulon.exe tells the keys and the files.\n";
  return text;
}

std::string VersionText() {
  return std::string("zirkulon ") + ZIRKULON_VERSION + "\n";
}
