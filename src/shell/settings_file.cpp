#include "shell/settings_file.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "fame/score_file.h"
#include "game/state.h"
#include "online/sharing.h"
#include "platform/stream.h"

namespace {

// A settings file holds a few short lines; a longer one is not ours and is not read.
constexpr long kMostBytes = 4096;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
const char* const kSymbolsKey = "symbols";
const char* const kMusicKey = "music";
// Sharing on a shared hall of fame. A value these take nothing from is passed over, never taken
// for damage: the settings above stay.
const char* const kServerKey = "server";
const char* const kShareKey = "share";
const char* const kNameKey = "name";
// Longer than any address of a server.
constexpr std::size_t kLongestServer = 2048;

struct Settings {
  int symbols = 0;
  int music = 1;
  // As the file has them; nullopt where it has no such line.
  std::optional<std::string> server;
  std::optional<int> share;
  std::optional<std::string> name;
};

// An address as the file may give it: printable, without spaces; "" (no server) for anything
// else. Whether the game may use it is told when it is used.
std::string ServerValue(const std::string& value) {
  const bool plain =
      value.size() <= kLongestServer && std::all_of(value.begin(), value.end(), [](char c) {
        return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 127;
      });
  return plain ? value : "";
}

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
    if (key == kServerKey) {
      settings.server = ServerValue(value);
      continue;
    }
    if (key == kShareKey) {
      settings.share = Switch(value) == 1 ? 1 : 0;
      continue;
    }
    if (key == kNameKey) {
      settings.name = ShareableName(value);
      continue;
    }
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

const char* OnOff(int on) {
  return on ? "on" : "off";
}

// The lines with the key's line set to the value: in place of its first line, the others dropped
// (the last one read would win), or added at the end.
std::vector<std::string> WithSetting(const std::vector<std::string>& read, const std::string& key,
                                     const std::string& value) {
  const std::string setting = key + "=" + value;
  std::vector<std::string> lines;
  bool placed = false;
  for (std::size_t i = 0; i < read.size(); ++i) {
    std::string lineKey, lineValue;
    if (ParseLine(read[i], i == 0, lineKey, lineValue) != LineKind::kSetting || lineKey != key) {
      lines.push_back(read[i]);
    } else if (!placed) {
      lines.push_back(setting);
      placed = true;
    }
  }
  if (!placed) lines.push_back(setting);
  return lines;
}

using Setting = std::pair<const char*, std::string>;

bool TooLong(const std::vector<std::string>& lines) {
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size() + 2;
  return bytes > static_cast<std::size_t>(kMostBytes);
}

// Writes settings the careful way, keeping every other line of the file. A file that could not be
// read gives way to a new one; so does one that the settings would make too long to read, with
// the settings it held.
void SaveSettings(const std::vector<Setting>& settings) {
  const std::string path = SettingsFilePath();
  if (path.empty() || !CreateFolders(ScoreFolder())) return;
  const std::vector<std::string> fresh = {"; Zirkulon's settings, written by the game",
                                          "[options]"};
  Settings held;
  std::vector<std::string> read;
  if (!ReadSettingsFile(held, read)) read = fresh;
  std::vector<std::string> lines = read;
  for (const auto& [key, value] : settings) lines = WithSetting(lines, key, value);
  if (TooLong(lines)) {
    lines = fresh;
    lines.push_back(kSymbolsKey + std::string("=") + OnOff(held.symbols));
    lines.push_back(kMusicKey + std::string("=") + OnOff(held.music));
    if (held.server) lines.push_back(kServerKey + std::string("=") + *held.server);
    if (held.share) lines.push_back(kShareKey + std::string("=") + OnOff(*held.share));
    if (held.name) lines.push_back(kNameKey + std::string("=") + *held.name);
    for (const auto& [key, value] : settings) lines = WithSetting(lines, key, value);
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
  sharingServer = settings.server.value_or(ZIRKULON_DEFAULT_SERVER);
  sharingOn = settings.share.value_or(0);
  sharingName = settings.name.value_or("");
}

void SaveSymbolsSetting() {
  SaveSettings({{kSymbolsKey, OnOff(ballSymbols)}});
}

void SaveMusicSetting() {
  SaveSettings({{kMusicKey, OnOff(musicOn)}});
}

void SaveSharingSettings(bool withServer) {
  std::vector<Setting> settings = {{kShareKey, OnOff(sharingOn)}, {kNameKey, sharingName}};
  if (withServer) settings.insert(settings.begin(), {kServerKey, sharingServer});
  SaveSettings(settings);
}
