/*
 * Keeps a list of shared results in a text file, one result a line. Every change is a round trip:
 * read all the lines, alter the list in memory, write all of it back. ReadSharedResults parses the
 * lines for its callers, while adding and removing carry the raw text through, so a line that does
 * not parse is written back unchanged. No state is held between calls; the file is the only copy.
 */
#include "online/shared_results.h"

#include <algorithm>
#include <optional>

#include "platform/stream.h"

namespace {

// Tens of thousands of results; a larger file is not ours and is not read or written.
constexpr long kMostBytes = 4 << 20;
constexpr std::size_t kFields = 7;

// Splits at each tab and keeps empty fields: "a\t\tb" gives three, and an empty line gives one
// empty field. For the last field tab is npos, so the length runs past the end and substr stops at
// it.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Digits only, so a minus sign is refused. Nine digits at most (999999999) always fit an int, so
// std::stoi cannot throw here. On failure value is left as it was.
bool Whole(const std::string& text, int& value) {
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  value = std::stoi(text);
  return true;
}

// A field a line may hold: printable, without the tab that separates them.
bool Plain(const std::string& text, std::size_t most) {
  // The space is refused too: only bytes 33 to 126 pass.
  return !text.empty() && text.size() <= most && std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 127;
  });
}

std::optional<SharedResult> ParseLine(const std::string& line) {
  const std::vector<std::string> f = Fields(line);
  SharedResult result;
  // Server, id and token must not be empty, which is why the sender puts "-" where a result has no
  // token.
  if (f.size() != kFields || !Plain(f[0], 2048) || !Plain(f[1], 64) || !Plain(f[2], 256) ||
      !Whole(f[3], result.score) || !Whole(f[4], result.longestRun) ||
      !Whole(f[5], result.rounds) || !Plain(f[6], 8))
    return std::nullopt;
  result.server = f[0];
  result.id = f[1];
  result.token = f[2];
  result.name = f[6];
  return result;
}

std::string Line(const SharedResult& r) {
  // Must write the fields in the order ParseLine reads them; nothing is checked here.
  return r.server + "\t" + r.id + "\t" + r.token + "\t" + std::to_string(r.score) + "\t" +
         std::to_string(r.longestRun) + "\t" + std::to_string(r.rounds) + "\t" + r.name;
}

// The file's lines as they are; false when it exists but cannot be read whole.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  bool missing = false;
  const auto stream = ReadStream(path, &missing);
  // A missing file counts as read, with no lines, so the first result can be added before the file
  // exists.
  if (!stream) return missing;
  if (stream->Size() > kMostBytes) return false;
  try {
    while (!stream->Eof()) lines.push_back(stream->ReadLine());
  } catch (const TStreamReadException&) {
    // Lines read before the failure stay in the list, so callers must not use it after false.
    return false;
  }
  return true;
}

bool WriteLines(const std::string& gameFolder, const std::vector<std::string>& lines) {
  if (!CreateFolders(gameFolder)) return false;
  return SaveFileSafely(SharedResultsPath(gameFolder), [&](TStream& stream) {
    for (const std::string& line : lines)
      if (!stream.WriteLine(line)) return false;
    return true;
  });
}

}  // namespace

std::string SharedResultsPath(const std::string& gameFolder) {
  return gameFolder + "/shared.txt";
}

std::vector<SharedResult> ReadSharedResults(const std::string& gameFolder) {
  std::vector<std::string> lines;
  std::vector<SharedResult> results;
  if (!ReadLines(SharedResultsPath(gameFolder), lines)) return results;
  for (const std::string& line : lines)
    if (const auto result = ParseLine(line)) results.push_back(*result);
  return results;
}

bool AddSharedResult(const std::string& gameFolder, const SharedResult& result) {
  const std::string line = Line(result);
  std::vector<std::string> lines;
  // The new line is parsed back before anything is written: a tab inside a field, an empty token
  // or a negative score makes the call fail instead of leaving a line no reader would take.
  if (!ParseLine(line) || !ReadLines(SharedResultsPath(gameFolder), lines)) return false;
  lines.push_back(line);
  return WriteLines(gameFolder, lines);
}

bool RemoveSharedResult(const std::string& gameFolder, const std::string& server,
                        const std::string& id) {
  std::vector<std::string> lines;
  if (!ReadLines(SharedResultsPath(gameFolder), lines)) return false;
  // Takes out every line with this server and id, should there be several. A line that does not
  // parse never matches and stays.
  const auto removed = std::remove_if(lines.begin(), lines.end(), [&](const std::string& line) {
    const auto result = ParseLine(line);
    return result && result->server == server && result->id == id;
  });
  // Nothing matched, so the file is not rewritten.
  if (removed == lines.end()) return false;
  lines.erase(removed, lines.end());
  return WriteLines(gameFolder, lines);
}
