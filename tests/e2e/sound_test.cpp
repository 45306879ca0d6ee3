// What the program plays, as SDL's disk audio driver records it: the title music is heard at its
// level and clean, a shot that reaches the ring adds the hit sound at that moment, and busy play,
// with effects over the music, never goes beyond the mix's ceiling.
#include <cmath>
#include <fstream>
#include <thread>

#include "e2e/game_session.h"
#include "e2e/screens.h"
#include "platform/audio/mixer.h"
#include "platform/audio/ogg.h"

namespace e2e {
namespace {

constexpr int kRate = 44100;          // the device's rate: the disk driver takes what it is asked
constexpr std::size_t kBlock = 1024;  // the device's block of frames

double Db(double level) {
  return 20 * std::log10(std::max(level, 1e-9));
}

// The left side of the stereo float frames that the driver has written so far.
std::vector<float> Recorded(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<float> left;
  for (float frame[2]; in.read(reinterpret_cast<char*>(frame), sizeof frame);)
    left.push_back(frame[0]);
  return left;
}

std::size_t RecordedFrames(const fs::path& file) {
  std::error_code error;
  const auto bytes = fs::file_size(file, error);
  return error ? 0 : static_cast<std::size_t>(bytes / (2 * sizeof(float)));
}

struct Level {
  double peakDb, rmsDb;
};

// The peak and RMS of both sides of the frames from `from` to `to`.
Level Measure(const fs::path& file, std::size_t from, std::size_t to, float* peak = nullptr) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from * 2 * sizeof(float)));
  double sum = 0, loudest = 0;
  std::size_t count = 0;
  for (float frame[2];
       count < 2 * (to - from) && in.read(reinterpret_cast<char*>(frame), sizeof frame);) {
    for (const float v : frame) {
      loudest = std::max(loudest, static_cast<double>(std::fabs(v)));
      sum += static_cast<double>(v) * v;
      ++count;
    }
  }
  if (peak) *peak = static_cast<float>(loudest);
  return {Db(loudest), Db(count ? std::sqrt(sum / count) : 0)};
}

// The hit sound played `hits` times at once (a shot between two balls recolours both), left
// side, as the mixer mixes it at the device's rate.
std::vector<float> HitSound(int hits) {
  auto sound = std::make_shared<SoundData>();
  const fs::path file = fs::path(ZIRKULON_PROGRAM).parent_path() / "fx" / "hit.ogg";
  if (!DecodeOggFile(file.string(), *sound).empty()) return {};
  std::vector<TChannel> channels;
  for (int hit = 0; hit < hits; ++hit) {
    channels.push_back(std::make_shared<ChannelData>());
    channels.back()->sound = sound;
  }
  const std::size_t frames = sound->FrameCount() * kRate / sound->rate;
  std::vector<float> stereo(2 * frames);
  MixLimiter limiter;
  MixChannels(channels, kRate, stereo.data(), frames, limiter);
  std::vector<float> left(frames);
  for (std::size_t i = 0; i < frames; ++i) left[i] = stereo[2 * i];
  return left;
}

// Where in the recording, starting between `from` and `to`, the sound lies best: the normalised
// correlation there (1: nothing but the sound) and how loud the sound is in it (1: as mixed).
struct Match {
  std::size_t at = 0;
  double likeness = 0, strength = 0;
};
Match FindSound(const std::vector<float>& recorded, const std::vector<float>& sound,
                std::size_t from, std::size_t to) {
  double soundEnergy = 0;
  for (const float v : sound) soundEnergy += static_cast<double>(v) * v;
  Match best;
  const std::size_t n = sound.size();
  double energy = 0;  // of the recording under the sound, kept as the sound slides on
  for (std::size_t i = 0; i < n && from + i < recorded.size(); ++i)
    energy += static_cast<double>(recorded[from + i]) * recorded[from + i];
  for (std::size_t at = from; at < to && at + n <= recorded.size(); ++at) {
    double product = 0;
    for (std::size_t i = 0; i < n; ++i) product += static_cast<double>(recorded[at + i]) * sound[i];
    const double likeness = energy > 0 ? product / std::sqrt(energy * soundEnergy) : 0;
    if (likeness > best.likeness) best = {at, likeness, product / soundEnergy};
    energy -= static_cast<double>(recorded[at]) * recorded[at];
    if (at + n < recorded.size())
      energy += static_cast<double>(recorded[at + n]) * recorded[at + n];
  }
  return best;
}

class SoundTest : public SessionFixture {
 protected:
  void SetUp() override {
    StartSession(Desktop::kBare);
    if (HasFatalFailure()) return;
    file_ = S().Folder() / "sound.raw";
    S().SetProgramEnv("SDL_AUDIODRIVER", "disk");
    S().SetProgramEnv("SDL_DISKAUDIOFILE", file_.string());
  }

  // Presses and releases the button at the game point, as a quick shot; the frames recorded
  // at the release.
  std::size_t Shoot(int gameX, int gameY) {
    S().MoveMouse(gameX, gameY);
    std::this_thread::sleep_for(milliseconds(60));
    S().X().Button(1, true);
    std::this_thread::sleep_for(milliseconds(60));
    S().X().Button(1, false);
    return RecordedFrames(file_);
  }

  // Recorded frame counts of a shot into the bottom of the ring: at its release, when it was
  // last seen below the ring and when it was gone from there; and whether it reached the ring
  // without making a run explode.
  struct Shot {
    std::size_t released = 0, lastSeen = 0, goneAt = 0;
    bool alone = false;
  };
  Shot ShootIntoTheRing() {
    Shot shot;
    S().MoveMouse(237, 250);
    EXPECT_TRUE(S().WaitForFrame([](const Picture& f) { return ShowsAimingCross(f, 237, 250); },
                                 kReactLimit));
    const Picture before = S().LastFrame();
    shot.released = Shoot(237, 250);
    const Rect below{235, 375, 30, 65};
    const auto deadline = Clock::now() + milliseconds(3000);
    while (Clock::now() < deadline && shot.goneAt == 0) {
      // Read before the picture, which takes a while to grab: never later than what it shows.
      const std::size_t now = RecordedFrames(file_);
      const Picture frame = S().GameFrame();
      if (frame.width != kGameWidth) break;
      if (frame.Changed(before, below) >= 10)
        shot.lastSeen = now;
      else if (shot.lastSeen > 0)
        shot.goneAt = now;
    }
    EXPECT_GT(shot.lastSeen, 0u) << "no shot seen below the ring";
    EXPECT_GT(shot.goneAt, 0u) << "the shot never left the open ground";
    std::this_thread::sleep_for(milliseconds(1500));
    shot.alone = shot.goneAt > 0 && ShowsScoreZero(S().GameFrame());
    return shot;
  }

  fs::path file_;
};

TEST_F(SoundTest, MusicIsHeardCleanAHitSoundsWhenAShotReachesTheRingAndBusyPlayNeverClips) {
  ASSERT_TRUE(S().StartToTitle({"--windowed"}));
  // Two seconds of the title music, once it has begun.
  std::this_thread::sleep_for(milliseconds(1000));
  const std::size_t titleFrom = RecordedFrames(file_);
  std::this_thread::sleep_for(milliseconds(2000));
  const std::size_t titleTo = RecordedFrames(file_);
  ASSERT_GT(titleTo, titleFrom + kRate) << "the driver records in real time";
  const Level title = Measure(file_, titleFrom, titleTo);
  RecordProperty("title_peak_db", std::to_string(title.peakDb));
  RecordProperty("title_rms_db", std::to_string(title.rmsDb));
  EXPECT_GT(title.rmsDb, -24) << "the music is heard";
  EXPECT_LT(title.rmsDb, -14);
  EXPECT_GT(title.peakDb, -12);
  EXPECT_LE(title.peakDb, Db(kMixCeiling) + 0.001) << "below the ceiling, with room to spare";

  // One shot straight up from the cannon at (250, 460) into the bottom of the ring: while it
  // flies it crosses the open ground below the ring, then reaches a ball. The ring's colours are
  // random: a game whose shot made a run explode, with the chain's sound over the hit, is
  // started afresh.
  Shot shot;
  for (int attempt = 0; attempt < 5 && !shot.alone; ++attempt) {
    ASSERT_TRUE(S().StartFreshGame());
    shot = ShootIntoTheRing();
    if (HasFailure()) return;
  }
  ASSERT_TRUE(shot.alone) << "every shot made a run explode";

  const std::vector<float> recorded = Recorded(file_);
  Match heard;
  for (const int hits : {1, 2}) {
    const std::vector<float> hit = HitSound(hits);
    ASSERT_FALSE(hit.empty());
    const Match match = FindSound(recorded, hit, shot.released - kRate / 4, shot.goneAt + kRate);
    // One hit and two at once differ in loudness alone: the count that matches it best.
    if (hits == 1 || std::fabs(std::log(match.strength)) < std::fabs(std::log(heard.strength)))
      heard = match;
  }
  RecordProperty("hit_likeness", std::to_string(heard.likeness));
  EXPECT_GT(heard.likeness, 0.6) << "the hit sound is heard";
  EXPECT_GT(heard.strength, 0.5);
  EXPECT_LT(heard.strength, 1.3);
  // The shot reaches the ring a few frames after it leaves the open ground (on a busy machine
  // the frames come slowly); the device hears what is played at its next block.
  EXPECT_GE(heard.at + 2 * kBlock, shot.lastSeen) << "heard before the shot arrived";
  EXPECT_LE(heard.at, shot.goneAt + kRate * 3 / 4) << "heard too late";

  // Busy play: shots one after another all round the ring for ten seconds, with the explosions
  // and hits they bring over the music.
  const std::size_t busyFrom = RecordedFrames(file_);
  const auto busyUntil = Clock::now() + milliseconds(10000);
  for (int shot = 0; Clock::now() < busyUntil; ++shot) {
    Shoot(100 + (shot * 53) % 300, 60 + (shot * 37) % 300);
    std::this_thread::sleep_for(milliseconds(100));
  }
  std::this_thread::sleep_for(milliseconds(500));
  float peak = 0;
  const Level busy = Measure(file_, busyFrom, RecordedFrames(file_), &peak);
  RecordProperty("busy_peak_db", std::to_string(busy.peakDb));
  RecordProperty("busy_rms_db", std::to_string(busy.rmsDb));
  EXPECT_LE(peak, kMixCeiling + 1e-6f) << "a sample of busy play beyond the ceiling";
  EXPECT_GT(busy.peakDb, -3) << "busy play had loud moments to keep clean";
  EXPECT_GE(busy.rmsDb, title.rmsDb) << "no quieter than the music alone";
}

}  // namespace
}  // namespace e2e
