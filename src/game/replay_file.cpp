// The replay file, little-endian:
//   "ZRKREPLY"                       what the file is
//   u32 format                       2 (1 before the frames were kept); a later game reads every
//                                    earlier format
//   u8 n, n bytes                    the version of the game that recorded it
//   i32 score, longest run, rounds   the result
//   u32 frames                       the frames the game flipped (not in format 1)
//   u64 random generator's state     the start
//   u8 symbols (0 or 1), 4 x f32 the levels' cannon swings
//   i32 red, green, blue, f32 alpha, i32 blend, f32 scale x, y, rotation: the drawing state
//   u32 n, n bytes                   the answers
//   u32 CRC-32 of all the bytes before it
#include "game/replay_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics.h"
#include "platform/playback.h"
#include "platform/stream.h"
#include "platform/system.h"

namespace {

constexpr char kMagic[] = "ZRKREPLY";
constexpr std::size_t kMagicSize = 8;
// Format 1 does not keep the frames; a replay of unknown length is still written in it.
constexpr std::uint32_t kFormat = 2;
constexpr std::uint32_t kFormatWithoutFrames = 1;
// Far above any game's replay (a long game's is some tens of kilobytes).
// A frame of play asks about ten questions, and a pause two at each of its waits; far more
// between two frames is no game of ours.
constexpr int kMostAnswersInAFrame = 1 << 16;
// More than any drawing state the game leaves between games.
constexpr float kMostScale = 16.0f;
constexpr float kMostRotation = 360.0f;

// A float's bits and back (std::bit_cast is missing from the browser build's library).
std::uint32_t BitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
float FloatOf(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void PutNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

std::uint32_t Checksum(const std::string& bytes, std::size_t size) {
  return Crc32(bytes.data(), size);
}

// Reads from the bytes in order; once anything is missing, every read gives 0 and ok is false.
struct Reader {
  const std::string& bytes;
  std::size_t position = 0;
  bool ok = true;

  std::uint64_t Number(int size) {
    if (!ok || bytes.size() - position < static_cast<std::size_t>(size)) {
      ok = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i)
      value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes[position++])) << (8 * i);
    return value;
  }
  int Int() { return static_cast<int>(static_cast<std::int32_t>(Number(4))); }
  float Float() { return FloatOf(static_cast<std::uint32_t>(Number(4))); }
  std::string Bytes(std::size_t size) {
    if (!ok || bytes.size() - position < size) {
      ok = false;
      return "";
    }
    position += size;
    return bytes.substr(position - size, size);
  }
};

// The game being recorded, as it started.
Replay recorded;

bool Finite(float value) {
  return std::isfinite(value);
}
bool Within(float value, float low, float high) {
  return value >= low && value <= high;  // false for NaN
}

// Whether every number of the start and the result is one the game could have left: finite, and
// within what the game draws and counts (a NaN rotation would reach the renderer).
bool Plausible(const Replay& replay) {
  const DrawState& d = replay.drawState;
  const auto colour = [](int value) { return value >= 0 && value <= 255; };
  return replay.score >= 0 && replay.maxInARow >= 0 && replay.rounds >= 0 &&
         std::all_of(replay.plyAngles.begin(), replay.plyAngles.end(), Finite) && colour(d.red) &&
         colour(d.green) && colour(d.blue) && Within(d.alpha, 0.0f, 1.0f) &&
         d.blend >= kMaskBlend && d.blend <= kShadeBlend &&
         Within(d.scaleX, -kMostScale, kMostScale) && Within(d.scaleY, -kMostScale, kMostScale) &&
         Within(d.rotation, -kMostRotation, kMostRotation);
}

bool Refuse(std::string& error, ReplayRefusal& refusal, ReplayRefusal why, std::string reason) {
  error = std::move(reason);
  refusal = why;
  return false;
}

}  // namespace

void StartGameRecording() {
  recorded = Replay{};
  recorded.gameVersion = ZIRKULON_VERSION;
  recorded.randState = RandState();
  recorded.ballSymbols = ballSymbols;
  for (int i = 0; i < kLevelCount; ++i) recorded.plyAngles[i] = levels[i]->plyAngle;
  recorded.drawState = GetDrawState();
  StartRecording();
}

Replay FinishGameRecording() {
  Replay replay = std::move(recorded);
  replay.score = score;
  replay.maxInARow = maxInARow;
  replay.rounds = rounds;
  replay.frames = FramesFlipped();
  replay.answers = TakeRecording();
  return replay;
}

void ApplyReplayStart(const Replay& replay) {
  SetRandState(replay.randState);
  ballSymbols = replay.ballSymbols;
  for (int i = 0; i < kLevelCount; ++i) levels[i]->plyAngle = replay.plyAngles[i];
  const DrawState& d = replay.drawState;
  SetColor(d.red, d.green, d.blue);
  SetAlpha(d.alpha);
  SetBlend(d.blend);
  SetScale(d.scaleX, d.scaleY);
  SetRotation(d.rotation);
}

int ReplayFrames(const Replay& replay) {
  if (replay.frames >= 0) return replay.frames;
  // Every frame asks at least one question, and a playback ends at the cap in any case.
  return std::clamp(RecordingAnswers(replay.answers), 0, kMaxReplayFrames);
}

PlaybackBounds ReplayBounds(const Replay& replay) {
  PlaybackBounds bounds;
  bounds.frames = ReplayFrames(replay);
  // A game of format 1 may have waited in a pause without a frame, asking two questions a
  // millisecond for as long as the player liked.
  if (replay.frames >= 0) bounds.answersInAFrame = kMostAnswersInAFrame;
  return bounds;
}

std::string EncodeReplay(const Replay& replay) {
  std::string out(kMagic, kMagicSize);
  const bool framesKnown = replay.frames >= 0;
  PutNumber(out, framesKnown ? kFormat : kFormatWithoutFrames, 4);
  const std::string version = replay.gameVersion.substr(0, 255);
  PutNumber(out, version.size(), 1);
  out += version;
  PutNumber(out, static_cast<std::uint32_t>(replay.score), 4);
  PutNumber(out, static_cast<std::uint32_t>(replay.maxInARow), 4);
  PutNumber(out, static_cast<std::uint32_t>(replay.rounds), 4);
  if (framesKnown) PutNumber(out, static_cast<std::uint32_t>(replay.frames), 4);
  PutNumber(out, replay.randState, 8);
  PutNumber(out, replay.ballSymbols != 0 ? 1 : 0, 1);
  for (float angle : replay.plyAngles) PutNumber(out, BitsOf(angle), 4);
  const DrawState& d = replay.drawState;
  for (int value : {d.red, d.green, d.blue}) PutNumber(out, static_cast<std::uint32_t>(value), 4);
  PutNumber(out, BitsOf(d.alpha), 4);
  PutNumber(out, static_cast<std::uint32_t>(d.blend), 4);
  for (float value : {d.scaleX, d.scaleY, d.rotation}) PutNumber(out, BitsOf(value), 4);
  PutNumber(out, replay.answers.size(), 4);
  out += replay.answers;
  PutNumber(out, Checksum(out, out.size()), 4);
  return out;
}

bool DecodeReplay(const std::string& bytes, Replay& replay, std::string& error,
                  ReplayRefusal& refusal) {
  refusal = ReplayRefusal::kNone;
  const ReplayRefusal damaged = ReplayRefusal::kDamaged;
  Reader in{bytes};
  if (in.Bytes(kMagicSize) != std::string(kMagic, kMagicSize))
    return Refuse(error, refusal, damaged, "not a Zirkulon replay");
  const auto format = static_cast<std::uint32_t>(in.Number(4));
  if (!in.ok) return Refuse(error, refusal, damaged, "the replay is cut short");
  if (format == 0) return Refuse(error, refusal, damaged, "the replay is damaged");
  if (bytes.size() < in.position + 4)
    return Refuse(error, refusal, damaged, "the replay is cut short");
  // Every format ends with the checksum, so a later one is told from a damaged one.
  const std::size_t body = bytes.size() - 4;
  Reader tail{bytes, body};
  if (static_cast<std::uint32_t>(tail.Number(4)) != Checksum(bytes, body))
    return Refuse(error, refusal, damaged, "the replay is damaged or cut short");
  if (format > kFormat) {
    return Refuse(error, refusal, ReplayRefusal::kLaterFormat,
                  "the replay was recorded by a later version of Zirkulon (replay format " +
                      std::to_string(format) + "); this version plays formats up to " +
                      std::to_string(kFormat));
  }
  Replay read;
  read.gameVersion = in.Bytes(static_cast<std::size_t>(in.Number(1)));
  read.score = in.Int();
  read.maxInARow = in.Int();
  read.rounds = in.Int();
  const std::uint64_t frames = format == kFormatWithoutFrames ? 0 : in.Number(4);
  read.randState = in.Number(8);
  const auto symbols = in.Number(1);
  read.ballSymbols = static_cast<int>(symbols);
  for (float& angle : read.plyAngles) angle = in.Float();
  DrawState& d = read.drawState;
  d.red = in.Int();
  d.green = in.Int();
  d.blue = in.Int();
  d.alpha = in.Float();
  d.blend = in.Int();
  d.scaleX = in.Float();
  d.scaleY = in.Float();
  d.rotation = in.Float();
  read.answers = in.Bytes(static_cast<std::size_t>(in.Number(4)));
  // Answers that cannot be unpacked would leave the game without a single one.
  const int answers = in.ok ? RecordingAnswers(read.answers) : -1;
  if (!in.ok || in.position != body || symbols > 1 || !Plausible(read) || answers < 0)
    return Refuse(error, refusal, damaged, "the replay is damaged");
  if (frames > static_cast<std::uint64_t>(kMaxReplayFrames) || answers > kMaxReplayAnswers) {
    return Refuse(error, refusal, ReplayRefusal::kTooLong,
                  "the replay is longer than two hours of play, more than this game plays");
  }
  if (format != kFormatWithoutFrames) read.frames = static_cast<int>(frames);
  replay = std::move(read);
  return true;
}

bool DecodeReplay(const std::string& bytes, Replay& replay, std::string& error) {
  ReplayRefusal refusal;
  return DecodeReplay(bytes, replay, error, refusal);
}

bool ReadReplayBytes(const std::string& path, std::string& bytes, std::string& error) {
  std::unique_ptr<TStream> stream = ReadStream(path);
  if (!stream) {
    error = "cannot open " + path;
    return false;
  }
  try {
    bytes = stream->ReadBytes(kMaxReplayFileBytes + 1);
  } catch (const TStreamReadException&) {
    error = "cannot read " + path;
    return false;
  }
  if (bytes.size() > kMaxReplayFileBytes) {
    error = path + ": too large for a replay";
    return false;
  }
  return true;
}

bool ReadReplayFile(const std::string& path, Replay& replay, std::string& error,
                    ReplayRefusal& refusal) {
  std::string bytes;
  if (!ReadReplayBytes(path, bytes, error)) {
    refusal = ReplayRefusal::kDamaged;
    return false;
  }
  if (!DecodeReplay(bytes, replay, error, refusal)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool ReadReplayFile(const std::string& path, Replay& replay, std::string& error) {
  ReplayRefusal refusal;
  return ReadReplayFile(path, replay, error, refusal);
}

bool WriteReplayFile(const std::string& path, const Replay& replay) {
  const std::string bytes = EncodeReplay(replay);
  return SaveFileSafely(path, [&](TStream& stream) { return stream.WriteBytes(bytes); });
}
