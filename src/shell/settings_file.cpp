#include "shell/settings_file.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "fame/score_file.h"
#include "game/state.h"
#include "platform/stream.h"

namespace {

// A settings file holds a few short lines; a longer one is not ours and is not read.
constexpr long kMostBytes = 4096;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Trimmed(const std::string& text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  return first < last ? std::string(first, last) : "";
}

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// 1 for a value that means on, 0 for one that means off, -1 for anything else.
int Switch(const std::string& value) {
  const std::string v = Lowered(value);
  if (v == "on" || v == "1" || v == "true" || v == "yes") return 1;
  if (v == "off" || v == "0" || v == "false" || v == "no") return 0;
  return -1;
}

// Reads the lines into the settings; false when a line is neither blank, a comment, a section
// heading nor a known key with a valid value. Keys the game does not know are passed over, so a
// file written by a later version still loads.
bool ReadSettings(TStream& stream, int& symbols) {
  for (bool first = true; !stream.Eof(); first = false) {
    std::string line = stream.ReadLine();
    // Notepad's "UTF-8 with BOM" and PowerShell start the file with a byte-order mark.
    if (first && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    line = Trimmed(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) return false;
    const std::string key = Lowered(Trimmed(line.substr(0, equals)));
    if (key != "symbols") continue;
    symbols = Switch(Trimmed(line.substr(equals + 1)));
    if (symbols < 0) return false;
  }
  return true;
}

bool WriteSettings(TStream& stream) {
  return stream.WriteLine("; Zirkulon's settings, written by the game") &&
         stream.WriteLine("[options]") &&
         stream.WriteLine(std::string("symbols=") + (ballSymbols ? "on" : "off"));
}

}  // namespace

std::string SettingsFilePath() {
  const std::string folder = ScoreFolder();
  return folder.empty() ? "" : folder + "/settings.ini";
}

void LoadSettings() {
  ballSymbols = 0;
  const std::string path = SettingsFilePath();
  std::unique_ptr<TStream> stream = path.empty() ? nullptr : ReadStream(path);
  if (!stream || stream->Size() > kMostBytes) return;
  int symbols = 0;
  try {
    if (ReadSettings(*stream, symbols)) ballSymbols = symbols;
  } catch (const TStreamReadException&) {
    // Unreadable: the default stands.
  }
}

void SaveSettings() {
  const std::string path = SettingsFilePath();
  if (path.empty() || !CreateFolders(ScoreFolder())) return;
  SaveFileSafely(path, WriteSettings);
}
