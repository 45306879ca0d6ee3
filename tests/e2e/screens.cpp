/*
 * Decides from the pixels of a captured 640x480 frame which screen the game shows and what stands
 * on it, and reads and writes the bytes of score files and replays. Two methods carry most checks:
 * TextsAt() counts a text colour inside and outside the expected boxes, while FindPicture() and
 * the background checks compare the frame with the game's own image files, loaded once through
 * ProgramPicture(). ShowsText() goes further and compares letters pixel by pixel with the font
 * sheet. The places and colours here repeat the game's layout, so a change of layout there must be
 * followed here.
 */
#include "e2e/screens.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/video/image_data.h"
#include "platform/video/image_decode.h"

namespace e2e {

namespace {

// TextsAt() tells texts apart by colour alone, with a tolerance of 2 a channel. These colours lie
// further apart than that, so no pixel counts for two of them; a new one must keep that distance.
constexpr Rgb kFameHeading{50, 50, 255};
constexpr Rgb kFameColumns{0, 0, 200};
constexpr Rgb kFameRowColour{100, 100, 255};
constexpr Rgb kFameEntryRow{200, 100, 10};
constexpr Rgb kInstructionsHeading{150, 50, 255};
constexpr Rgb kInstructionsText{200, 100, 250};
constexpr Rgb kPrompt{200, 200, 10};
constexpr Rgb kCursor{200, 10, 10};
constexpr Rgb kReplayMark{255, 60, 60};

// A text's box: 8 by 8 pixels a character, times the scale.
Rect TextBox(int x, int y, const std::string& text, double scale) {
  // The size is cut to whole pixels: scale 1.25 gives 10 a character, 1.75 gives 14.
  const int size = static_cast<int>(8 * scale);
  return {x, y, size * static_cast<int>(text.size()), size};
}

std::vector<Rect> RowBoxes(const FameRow& row, int i) {
  // Rows are 12 pixels apart and their letters 10 high, so the boxes of neighbouring rows never
  // overlap, as TextsAt() needs.
  const int y = 219 + 12 * i;
  return {TextBox(50, y, row.name, 1.25), TextBox(156, y, std::to_string(row.score), 1.25),
          TextBox(314, y, std::to_string(row.maxInARow), 1.25),
          TextBox(492, y, std::to_string(row.rounds), 1.25)};
}

// Every text box has pixels of the colour, and the colour shows nowhere else; the reason when
// not.
std::string TextsAt(const Picture& frame, const std::vector<Rect>& boxes, Rgb colour) {
  std::ostringstream problems;
  int inside = 0;
  for (const Rect& box : boxes) {
    const int n = frame.Count(colour, box);
    if (n == 0) problems << "nothing of " << colour << " at " << box.x << "," << box.y << "; ";
    inside += n;
  }
  // The boxes must not overlap: a pixel counted in two of them would make this number too small
  // and hide a stray one. With no boxes at all, the check is that the colour is absent from the
  // whole frame.
  const int outside = frame.Count(colour) - inside;
  if (outside > 0) problems << outside << " pixels of " << colour << " outside their places; ";
  return problems.str();
}

}  // namespace

const std::vector<FameRow>& DefaultFame() {
  static const std::vector<FameRow> rows = {
      {"QUILBO", 500, 5, 0}, {"VORKA", 300, 4, 0}, {"PLOXEN", 250, 4, 0}, {"TRUMIKA", 200, 4, 0},
      {"ZEBRO", 150, 4, 0},  {"WUMP", 100, 4, 0},  {"GRAFENOX", 50, 4, 0}};
  return rows;
}

const std::vector<FameRow>& OutOfReachFame() {
  static const std::vector<FameRow> rows = {
      {"A", 900000, 9, 2}, {"B", 800000, 9, 2}, {"C", 700000, 9, 2}, {"D", 600000, 9, 2},
      {"E", 500000, 9, 2}, {"F", 400000, 9, 2}, {"G", 300000, 9, 2}};
  return rows;
}

const Picture& ProgramPicture(const std::string& file) {
  // The references handed out stay good while more pictures are loaded, because a std::map does
  // not move its elements.
  static std::map<std::string, Picture> loaded;
  auto found = loaded.find(file);
  if (found != loaded.end()) return found->second;
  const std::filesystem::path path = std::filesystem::path(ZIRKULON_PROGRAM).parent_path() / file;
  std::string error;
  const auto decoded = platform_internal::DecodeImageFile(path.string(), error);
  Picture picture{decoded.width, decoded.height, {}};
  // Four bytes a pixel become three; the alpha is dropped, so a transparent pixel keeps whatever
  // colour the file gives it.
  for (std::size_t i = 0; i < decoded.rgba.size(); i += 4)
    picture.rgb.insert(picture.rgb.end(),
                       {decoded.rgba[i], decoded.rgba[i + 1], decoded.rgba[i + 2]});
  return loaded[file] = std::move(picture);
}

Found FindPicture(const Picture& frame, const Picture& art, Rect corners) {
  // The area lists the places tried for the art's top-left corner, not the space the art may fill.
  // Starting at -1 makes the first place count even when nothing matches, and among equal shares
  // the first in reading order stays.
  Found best{0, 0, -1};
  for (int y = corners.y; y < corners.y + corners.h; ++y)
    for (int x = corners.x; x < corners.x + corners.w; ++x) {
      int visible = 0, same = 0;
      for (int ay = 0; ay < art.height; ++ay)
        for (int ax = 0; ax < art.width; ++ax) {
          const Rgb c = art.At(ax, ay);
          // Pure black stands for see-through here, since a Picture has no alpha.
          if (c.r == 0 && c.g == 0 && c.b == 0) continue;
          ++visible;
          const int fx = x + ax, fy = y + ay;
          // A pixel that falls outside the frame stays in the visible count but cannot match, so
          // art cut off by the edge gets a lower share.
          if (fx >= 0 && fy >= 0 && fx < frame.width && fy < frame.height &&
              frame.Near(fx, fy, c, 10))
            ++same;
        }
      const double share = visible ? static_cast<double>(same) / visible : 0;
      if (share > best.share) best = {x, y, share};
    }
  return best;
}

bool ShowsAimingCross(const Picture& frame, int x, int y) {
  // Tries 6 pixels to each side and asks that the best match be exactly at x, y, the art's
  // top-left corner. A cross one pixel off thus fails, even if it would still match well enough
  // here.
  const Found found = FindPicture(frame, ProgramPicture("gfx/aim.png"), {x - 6, y - 6, 13, 13});
  return found.x == x && found.y == y && found.share >= 0.9;
}

double RingCover(const Picture& frame) {
  const Picture& background = ProgramPicture("gfx/bg2.jpg");
  int band = 0, covered = 0;
  for (int y = 200 - 160; y <= 200 + 160; ++y)
    for (int x = 250 - 160; x <= 250 + 160; ++x) {
      const int dx = x - 250, dy = y - 200;
      const int r2 = dx * dx + dy * dy;
      // Compares squared distances, which needs no root: only pixels 142 to 158 from the centre
      // (250, 200) count. The point (400, 200) is 150 away, and its 22500 lies between 20164 and
      // 24964.
      if (r2 < 142 * 142 || r2 > 158 * 158) continue;
      ++band;
      // A pixel is covered when it differs from the empty background, whatever is drawn there.
      covered += frame.Near(x, y, background.At(x, y), 12) ? 0 : 1;
    }
  return static_cast<double>(covered) / band;
}

bool ShowsRing(const Picture& frame) {
  // On the play background of level 1, which the top-left corner shows untouched.
  const Picture& background = ProgramPicture("gfx/bg2.jpg");
  const Rect corner{0, 0, 60, 30};
  int same = 0;
  for (int y = corner.y; y < corner.y + corner.h; ++y)
    for (int x = corner.x; x < corner.x + corner.w; ++x)
      same += frame.Near(x, y, background.At(x, y), 12) ? 1 : 0;
  // The corner has 1800 pixels, of which 1620 must match. This is tested before the ring, because
  // on another background nearly everything would look covered.
  return same >= corner.w * corner.h * 9 / 10 && RingCover(frame) > 0.5;
}

int RingChanged(const Picture& a, const Picture& b) {
  // The two strips take in the ring's top and bottom, where its band lies at about y 42 to 58 and
  // 342 to 358. They leave out its middle and sides, so what changes there does not count as
  // turning.
  const Rect top{100, 40, 300, 30};
  const Rect bottom{100, 335, 300, 30};
  return a.Changed(b, top) + a.Changed(b, bottom);
}

bool ShowsScoreZero(const Picture& frame) {
  // The digit 0's cell of the font sheet, in white.
  const Picture& font = ProgramPicture("gfx/plimsotte_8x8.png");
  Picture zero{8, 8, {}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The sheet starts with the space, code 32, in cells 8 wide, so the 0 begins at x (48 - 32)
      // * 8 = 128.
      const Rgb c = font.At(('0' - 32) * 8 + x, y);
      const std::uint8_t v = c.r || c.g || c.b ? 255 : 0;
      zero.rgb.insert(zero.rgb.end(), {v, v, v});
    }
  // An area of 1 by 1 tries a single place. FindPicture() skips the digit's black pixels, so only
  // its strokes are compared; the empty cell to the right then rules out a further digit.
  return FindPicture(frame, zero, {516, 50, 1, 1}).share >= 0.95 &&
         frame.Count({255, 255, 255}, {524, 50, 8, 8}) == 0;
}

int BallSymbolAt(const Picture& frame, int x, int y) {
  static const platform_internal::DecodedPixels sheet = [] {
    std::string error;
    return platform_internal::DecodeImageFile(
        (std::filesystem::path(ZIRKULON_PROGRAM).parent_path() / "gfx/symbols.png").string(),
        error);
  }();
  // Five symbols of 16 pixels stand side by side in a sheet 80 wide; with any other width the
  // offsets below would be wrong, so the answer is 0.
  for (int color = 1; color <= 5 && sheet.width == 80; ++color) {
    int solid = 0, same = 0;
    for (int sy = 0; sy < 16; ++sy)
      for (int sx = 0; sx < 16; ++sx) {
        const std::uint8_t* p = &sheet.rgba[(sy * 80 + 16 * (color - 1) + sx) * 4];
        // Half-transparent edge pixels are left out, as on screen they blend with what lies
        // behind.
        if (p[3] != 255) continue;
        ++solid;
        // The place given is the ball's middle, 8 pixels right of and below the symbol's corner.
        const int fx = x - 8 + sx, fy = y - 8 + sy;
        if (fx >= 0 && fy >= 0 && fx < frame.width && fy < frame.height &&
            frame.Near(fx, fy, {p[0], p[1], p[2]}, 10))
          ++same;
      }
    if (solid > 0 && same >= solid * 9 / 10) return color;
  }
  return 0;
}

int MeterMark(const Picture& frame) {
  // The topmost row that is pure white over all 16 pixels. The mark climbs as the meter fills, so
  // a smaller y means a stronger charge; -1 means no mark.
  for (int y = 210; y <= 320; ++y)
    if (frame.Count({255, 255, 255}, {519, y, 16, 1}, 0) == 16) return y;
  return -1;
}

bool ShowsTitlePicture(const Picture& frame) {
  const Picture& title = ProgramPicture("gfx/titlescreen.jpg");
  // Without the picture in its full size, At() below would read past its pixels.
  if (title.width != kGameWidth || title.height != kGameHeight) return false;
  // Above every text of the title screen's pages.
  const Rect free{0, 0, kGameWidth, 145};
  int same = 0;
  for (int y = free.y; y < free.y + free.h; ++y)
    for (int x = free.x; x < free.x + free.w; ++x) same += frame.Near(x, y, title.At(x, y), 6);
  // 90944 of the 92800 pixels must match, which leaves room for a small thing drawn over the
  // picture, such as a cursor.
  return same >= free.w * free.h * 98 / 100;
}

::testing::AssertionResult ShowsHallOfFame(const Picture& frame, const std::vector<FameRow>& rows,
                                           int highlighted) {
  std::string problems = TextsAt(frame, {TextBox(236, 170, "HALL OF FAME", 1.75)}, kFameHeading);
  problems += TextsAt(frame,
                      {TextBox(60, 205, "NAME", 1.25), TextBox(156, 205, "SCORE", 1.25),
                       TextBox(264, 205, "MAX IN A ROW", 1.25), TextBox(468, 205, "ROUNDS", 1.25)},
                      kFameColumns);
  std::vector<Rect> plain, entry;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    auto boxes = RowBoxes(rows[i], i);
    // An empty name has nothing to show.
    if (rows[i].name.empty()) boxes.erase(boxes.begin());
    (i == highlighted ? entry : plain)
        .insert((i == highlighted ? entry : plain).end(), boxes.begin(), boxes.end());
  }
  problems += TextsAt(frame, plain, kFameRowColour);
  // When no row is highlighted the list is empty, and this checks that the entry colour shows
  // nowhere.
  problems += TextsAt(frame, entry, kFameEntryRow);
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problems;
}

::testing::AssertionResult ShowsWorldTable(const Picture& frame, const std::string& heading,
                                           const std::vector<WorldRow>& rows) {
  std::string problems = TextsAt(frame, {TextBox(200, 170, heading, 1.75)}, kFameHeading);
  problems += TextsAt(frame,
                      {TextBox(60, 205, "NAME", 1.25), TextBox(156, 205, "SCORE", 1.25),
                       TextBox(264, 205, "MAX IN A ROW", 1.25), TextBox(468, 205, "ROUNDS", 1.25)},
                      kFameColumns);
  std::vector<Rect> boxes;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const int y = 219 + 12 * i;
    const FameRow& row = rows[i].row;
    // Each of the row's texts, letter by letter.
    for (const auto& [text, x] : {std::pair{std::to_string(rows[i].rank), 20},
                                  {row.name, 50},
                                  {std::to_string(row.score), 156},
                                  {std::to_string(row.maxInARow), 314},
                                  {std::to_string(row.rounds), 492}}) {
      boxes.push_back(TextBox(x, y, text, 1.25));
      if (!ShowsText(frame, text, x, y, 1.25, kFameRowColour))
        problems += "no " + text + " at " + std::to_string(x) + "," + std::to_string(y) + "; ";
    }
  }
  // The letters were compared above within their own boxes only; this finds row text elsewhere,
  // such as a row too many.
  problems += TextsAt(frame, boxes, kFameRowColour);
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problems;
}

bool ShowsText(const Picture& frame, const std::string& text, int x, int y, double scale,
               Rgb colour) {
  // Lit and unlit pixels count alike: each must be near the colour exactly where the font has a
  // stroke, so both a missing and an extra stroke cost matches. Characters must be codes from 32
  // up that the sheet holds.
  const Picture& font = ProgramPicture("gfx/plimsotte_8x8.png");
  const int size = static_cast<int>(8 * scale);
  int same = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    for (int dy = 0; dy < size; ++dy)
      for (int dx = 0; dx < size; ++dx) {
        // The font's pixel under the screen pixel's middle; a middle on the border of two goes
        // to the earlier, as the renderer draws it.
        const int gx = std::min(7, static_cast<int>(std::ceil((dx + 0.5) / scale)) - 1);
        // At scale 1.25 the screen pixels 0 to 9 read font pixels 0, 1, 1, 2, 3, 4, 5, 5, 6, 7.
        // Pixel 2 is a border case: 2.5 / 1.25 is exactly 2, and rounding up less one gives 1
        // where cutting off would give 2.
        const int gy = std::min(7, static_cast<int>(std::ceil((dy + 0.5) / scale)) - 1);
        const Rgb c = font.At((static_cast<unsigned char>(text[i]) - 32) * 8 + gx, gy);
        const int fx = x + size * static_cast<int>(i) + dx, fy = y + dy;
        if (fx < frame.width && fy < frame.height)
          same += frame.Near(fx, fy, colour, 10) == (c.r || c.g || c.b) ? 1 : 0;
      }
  // A few pixels of the picture behind may come near the colour.
  return same >= static_cast<int>(text.size()) * size * size * 97 / 100;
}

bool ShowsInstructions(const Picture& frame) {
  // The absence of the hall of fame's colours matters as much as the heading: it rules out a frame
  // that still shows the table.
  return TextsAt(frame, {TextBox(230, 150, "** INSTRUCTIONS **", 1.25)}, kInstructionsHeading)
             .empty() &&
         frame.Count(kInstructionsText, {50, 170, 560, 8}) > 0 && frame.Count(kFameHeading) == 0 &&
         frame.Count(kFameRowColour) == 0;
}

bool ShowsNameEntry(const Picture& frame, int row, int nameLength) {
  const Rect cursor{50 + 10 * nameLength, 229 + 12 * row, 11, 1};
  // Counting 11 both in the place and in the whole frame means the line is complete and there is
  // no second one.
  return TextsAt(frame, {TextBox(10, 190, "GREAT SCORE! ENTER YOUR NAME:", 1)}, kPrompt).empty() &&
         frame.Count(kCursor, cursor) == 11 && frame.Count(kCursor) == 11;
}

bool ShowsReplayMark(const Picture& frame) {
  // Most of the letters' pixels; the turning ring and the bullets never come near.
  return frame.Count(kReplayMark, TextBox(588, 468, "REPLAY", 1)) >= 60;
}

std::string ScoreFileBytes(const std::vector<FameRow>& rows) {
  std::string bytes;
  auto add = [&](int value) {
    const auto v = static_cast<unsigned>(value);
    // Lowest byte first: 500 becomes F4 01 00 00 in hexadecimal. The shift works on an unsigned
    // value, so negative numbers keep their bits.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(v >> shift));
  };
  for (const FameRow& row : rows) {
    bytes += row.name + "\r\n";
    add(row.score);
    add(row.maxInARow);
    add(row.rounds);
  }
  return bytes;
}

namespace {

// The little-endian signed 32-bit integer at the place.
int IntAt(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Goes from the highest byte down. The cast keeps a byte above 127 from spreading its sign over
  // the others; the caller makes sure that four bytes are there.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<int>(value);
}

}  // namespace

std::vector<FameRow> FameRowsOf(const std::string& bytes) {
  std::vector<FameRow> rows;
  std::size_t at = 0;
  while (true) {
    const std::size_t end = bytes.find("\r\n", at);
    // A row is its name, two bytes of line end and three integers of 4 bytes. A last row cut short
    // is left out, not read past the end.
    if (end == std::string::npos || end + 2 + 12 > bytes.size()) return rows;
    rows.push_back({bytes.substr(at, end - at), IntAt(bytes, end + 2), IntAt(bytes, end + 6),
                    IntAt(bytes, end + 10)});
    // Steps over the integers, whose bytes may look like a line end themselves: a score of 2573 is
    // stored as 0D 0A 00 00.
    at = end + 2 + 12;
  }
}

std::string RecordedResult(const std::string& replayBytes) {
  // The magic, the format, the version with its length, then the result.
  constexpr std::size_t kVersionAt = 8 + 4;
  if (replayBytes.size() <= kVersionAt) return "";
  // One byte gives the version's length, so the result's place varies: a version of 5 letters puts
  // it at 12 + 1 + 5 = 18, and the replay needs at least 30 bytes.
  const std::size_t resultAt = kVersionAt + 1 + static_cast<unsigned char>(replayBytes[kVersionAt]);
  if (replayBytes.size() < resultAt + 12) return "";
  return "score " + std::to_string(IntAt(replayBytes, resultAt)) + ", longest run " +
         std::to_string(IntAt(replayBytes, resultAt + 4)) + ", rounds " +
         std::to_string(IntAt(replayBytes, resultAt + 8));
}

}  // namespace e2e
