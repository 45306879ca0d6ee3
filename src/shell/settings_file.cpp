#include "shell/settings_file.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "fame/score_file.h"
#include "game/state.h"
#include "platform/stream.h"

namespace {

// A settings file holds a few short lines; a longer one is not ours and is not read.
constexpr long kMostBytes = 4096;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
const char* const kSymbolsKey = "symbols";
const char* const kMusicKey = "music";

struct Settings {
  int symbols = 0;
  int music = 1;
};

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

// A line of the file: nothing to read (blank, a comment, a section heading), a setting, or none
// of these, which makes the file damaged.
enum class LineKind { kNothing, kSetting, kDamaged };

LineKind ParseLine(std::string line, bool first, std::string& key, std::string& value) {
  // Notepad's "UTF-8 with BOM" and PowerShell start the file with a byte-order mark.
  if (first && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
  line = Trimmed(line);
  if (line.empty() || line[0] == ';' || line[0] == '#') return LineKind::kNothing;
  if (line.front() == '[' && line.back() == ']') return LineKind::kNothing;
  const auto equals = line.find('=');
  if (equals == std::string::npos) return LineKind::kDamaged;
  key = Lowered(Trimmed(line.substr(0, equals)));
  value = Trimmed(line.substr(equals + 1));
  return LineKind::kSetting;
}

// Reads the lines into the settings, and keeps them as they are in `lines`; false when a line
// is neither blank, a comment, a section heading nor a key with a valid value. Keys the game does
// not know are passed over, so a file written by a later version still loads.
bool ReadSettings(TStream& stream, Settings& settings, std::vector<std::string>& lines) {
  for (bool first = true; !stream.Eof(); first = false) {
    lines.push_back(stream.ReadLine());
    std::string key, value;
    const LineKind kind = ParseLine(lines.back(), first, key, value);
    if (kind == LineKind::kDamaged) return false;
    if (kind == LineKind::kNothing) continue;
    int* setting = key == kSymbolsKey ? &settings.symbols
                   : key == kMusicKey ? &settings.music
                                      : nullptr;
    if (!setting) continue;
    *setting = Switch(value);
    if (*setting < 0) return false;
  }
  return true;
}

// The file's settings and its lines; false (and the defaults) when it is missing, unreadable,
// too long or damaged.
bool ReadSettingsFile(Settings& settings, std::vector<std::string>& lines) {
  const std::string path = SettingsFilePath();
  std::unique_ptr<TStream> stream = path.empty() ? nullptr : ReadStream(path);
  if (!stream || stream->Size() > kMostBytes) return false;
  Settings read;
  try {
    if (!ReadSettings(*stream, read, lines)) return false;
  } catch (const TStreamReadException&) {
    return false;
  }
  settings = read;
  return true;
}

std::string SettingLine(const std::string& key, int on) {
  return key + "=" + (on ? "on" : "off");
}

// The lines with the key's line set: in place of its first line, the others dropped (the last
// one read would win), or added at the end.
std::vector<std::string> WithSetting(const std::vector<std::string>& read, const std::string& key,
                                     bool on) {
  std::vector<std::string> lines;
  bool placed = false;
  for (std::size_t i = 0; i < read.size(); ++i) {
    std::string lineKey, value;
    if (ParseLine(read[i], i == 0, lineKey, value) != LineKind::kSetting || lineKey != key) {
      lines.push_back(read[i]);
    } else if (!placed) {
      lines.push_back(SettingLine(key, on));
      placed = true;
    }
  }
  if (!placed) lines.push_back(SettingLine(key, on));
  return lines;
}

bool TooLong(const std::vector<std::string>& lines) {
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size() + 2;
  return bytes > static_cast<std::size_t>(kMostBytes);
}

// Writes one setting the careful way, keeping every other line of the file. A file that could
// not be read gives way to a new one; so does one that the setting would make too long to read,
// with the settings it held.
void SaveSetting(const std::string& key, bool on) {
  const std::string path = SettingsFilePath();
  if (path.empty() || !CreateFolders(ScoreFolder())) return;
  const std::vector<std::string> fresh = {"; Zirkulon's settings, written by the game",
                                          "[options]"};
  Settings held;
  std::vector<std::string> read;
  if (!ReadSettingsFile(held, read)) read = fresh;
  std::vector<std::string> lines = WithSetting(read, key, on);
  if (TooLong(lines)) {
    lines = fresh;
    lines.push_back(SettingLine(kSymbolsKey, held.symbols));
    lines.push_back(SettingLine(kMusicKey, held.music));
    lines = WithSetting(lines, key, on);
  }
  SaveFileSafely(path, [&lines](TStream& stream) {
    return std::all_of(lines.begin(), lines.end(),
                       [&stream](const std::string& line) { return stream.WriteLine(line); });
  });
}

}  // namespace

std::string SettingsFilePath() {
  const std::string folder = ScoreFolder();
  return folder.empty() ? "" : folder + "/settings.ini";
}

void LoadSettings() {
  Settings settings;
  std::vector<std::string> lines;
  ReadSettingsFile(settings, lines);
  ballSymbols = settings.symbols;
  musicOn = settings.music;
}

void SaveSymbolsSetting() {
  SaveSetting(kSymbolsKey, ballSymbols != 0);
}

void SaveMusicSetting() {
  SaveSetting(kMusicKey, musicOn != 0);
}
