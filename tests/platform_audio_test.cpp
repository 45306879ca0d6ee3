// Sounds and channels under the headless back end, and the mixer on its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/audio.h"
#include "platform/audio/device.h"
#include "platform/audio/mixer.h"
#include "platform/audio/ogg.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "support/backends.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Writes interleaved samples (-1..1) as an Ogg Vorbis file.
void WriteOgg(const std::string& path, int channels, int rate, const std::vector<float>& samples) {
  vorbis_info info;
  vorbis_info_init(&info);
  ASSERT_EQ(0, vorbis_encode_init_vbr(&info, channels, rate, 0.6f));
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  std::ofstream out(path, std::ios::binary);
  ogg_page page;
  auto writePage = [&] {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
  };

  ogg_packet header, commentHeader, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codebooks);
  while (ogg_stream_flush(&stream, &page)) writePage();

  const std::size_t frames = samples.size() / channels;
  std::size_t done = 0;
  for (bool finished = false; !finished;) {
    const std::size_t count = std::min<std::size_t>(1024, frames - done);
    if (count == 0) {
      vorbis_analysis_wrote(&dsp, 0);
      finished = true;
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * channels + c];
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      done += count;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) writePage();
      }
    }
  }
  while (ogg_stream_flush(&stream, &page)) writePage();

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
}

// `frames` frames of a sine per channel; channel c has amplitudes[c] and 440 Hz * (c + 1).
std::vector<float> Sines(int rate, std::size_t frames, const std::vector<float>& amplitudes) {
  const std::size_t channels = amplitudes.size();
  std::vector<float> samples(frames * channels);
  for (std::size_t i = 0; i < frames; ++i)
    for (std::size_t c = 0; c < channels; ++c)
      samples[i * channels + c] =
          amplitudes[c] * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * (c + 1) *
                                                      static_cast<double>(i) / rate));
  return samples;
}

using Event = std::tuple<std::string, std::string, int, float>;

std::vector<Event> Log() {
  std::vector<Event> events;
  for (const headless::AudioEvent& e : headless::AudioLog())
    events.emplace_back(e.op, e.file, e.channel, e.value);
  return events;
}

// Mixes a block of stereo frames from the channels.
std::vector<float> Mix(const std::vector<TChannel>& channels, int rate, std::size_t frames,
                       float musicVolume = 1.0f) {
  std::vector<float> out(2 * frames, 123.0f);  // garbage the mixer must overwrite
  MixLimiter limiter;
  MixChannels(channels, rate, out.data(), frames, limiter, musicVolume);
  return out;
}

TSound MakeSound(std::vector<std::int16_t> samples, int channels, int rate, bool loop) {
  auto sound = std::make_shared<SoundData>();
  sound->path = "made.ogg";
  sound->loop = loop;
  sound->rate = rate;
  sound->channels = channels;
  sound->samples = std::move(samples);
  return sound;
}

TChannel MakeChannel(const TSound& sound, float volume = 1.0f) {
  auto channel = std::make_shared<ChannelData>();
  channel->sound = sound;
  channel->volume = volume;
  return channel;
}

// Every test runs on a freshly started headless platform, with a folder for its sound files.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("zirkulon-audio-" + std::to_string(getpid()) + "-" +
                                        test->test_suite_name() + "-" + test->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    headless::Start();
    StartPlatform();
  }
  void TearDown() override {
    headless::Stop();
    fs::remove_all(dir_);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // A short mono sine, 22050 Hz: `frames` frames long.
  std::string WriteBeep(const std::string& name, std::size_t frames = 2205) {
    const std::string path = PathOf(name);
    WriteOgg(path, 1, 22050, Sines(22050, frames, {0.5f}));
    return path;
  }

  fs::path dir_;
};

using AudioLoadTest = AudioTest;
using AudioChannelTest = AudioTest;
using AudioMixerTest = AudioTest;

// --- Loading -------------------------------------------------------------------------------

struct DecodeCase {
  const char* name;
  int rate;
  std::vector<float> amplitudes;  // per channel in the file
  int expectedChannels;
  std::vector<int> sourceOfOutput;  // for each decoded channel, the file channel it carries
};

TEST_F(AudioLoadTest, DecodesRateLengthAndChannels) {
  const std::vector<DecodeCase> cases = {
      {"mono", 22050, {0.5f}, 1, {0}},
      {"stereo", 44100, {0.5f, 0.25f}, 2, {0, 1}},
      // Vorbis orders three channels left, centre, right.
      {"three", 48000, {0.5f, 0.1f, 0.3f}, 2, {0, 2}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t frames = static_cast<std::size_t>(c.rate) / 5 + 37;  // not block aligned
    const int fileChannels = static_cast<int>(c.amplitudes.size());
    const std::vector<float> source = Sines(c.rate, frames, c.amplitudes);
    const std::string path = PathOf(std::string(c.name) + ".ogg");
    WriteOgg(path, fileChannels, c.rate, source);

    const TSound sound = LoadSound(path, 0);
    ASSERT_TRUE(sound);
    EXPECT_EQ(c.rate, sound->rate);
    ASSERT_EQ(c.expectedChannels, sound->channels);
    ASSERT_EQ(frames, sound->FrameCount());
    for (int out = 0; out < sound->channels; ++out) {
      // Vorbis is lossy: compare the error to the signal, away from the edges.
      double error = 0, signal = 0;
      for (std::size_t i = 100; i + 100 < frames; ++i) {
        const double want = source[i * fileChannels + c.sourceOfOutput[out]];
        const double got = sound->samples[i * sound->channels + out] / 32768.0;
        error += (got - want) * (got - want);
        signal += want * want;
      }
      EXPECT_LT(error, signal * 0.01) << "decoded channel " << out;
    }
  }
}

TEST_F(AudioLoadTest, RecordsTheLoadUnderThePathAsGiven) {
  fs::create_directories(dir_ / "sfx");
  WriteBeep("sfx/beep.ogg");
  const std::string windowsStyle = dir_.string() + "\\sfx\\beep.ogg";

  const TSound sound = LoadSound(windowsStyle, 0);

  ASSERT_TRUE(sound);
  EXPECT_EQ(2205u, sound->FrameCount());
  EXPECT_EQ(Log(), (std::vector<Event>{{"load", windowsStyle, 0, 0.0f}}));
}

TEST_F(AudioLoadTest, OnlyTheLoopFlagMakesASoundLoop) {
  const std::string path = WriteBeep("beep.ogg", 100);
  const std::vector<std::pair<int, bool>> cases = {{0, false}, {1, true}, {2, false}, {3, true}};
  for (const auto& [flags, loops] : cases) {
    SCOPED_TRACE(flags);
    const TChannel channel = PlaySound(LoadSound(path, flags));
    Mix({channel}, 22050, 150);  // past the end
    EXPECT_EQ(loops, ChannelPlaying(channel));
  }
}

// A streamed sound is heard exactly as the same file decoded whole: from the start, across the
// loop's seam, resampled, and after the silent driver moved it on without mixing.
TEST_F(AudioLoadTest, AStreamedSoundIsHeardExactlyAsTheDecodedOne) {
  struct StreamCase {
    const char* name;
    int rate, outputRate;
    std::vector<float> amplitudes;
  };
  const std::vector<StreamCase> cases = {{"stereo", 44100, 44100, {0.5f, 0.25f}},
                                         {"mono upsampled", 22050, 44100, {0.5f}},
                                         {"stereo downsampled", 48000, 44100, {0.4f, 0.3f}}};
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t frames = static_cast<std::size_t>(c.rate) / 2 + 123;  // several blocks
    const std::string path = PathOf("music.ogg");
    WriteOgg(path, static_cast<int>(c.amplitudes.size()), c.rate,
             Sines(c.rate, frames, c.amplitudes));
    const TSound whole = LoadSound(path, kLoopSound);
    const TSound streamed = LoadSound(path, kLoopSound | kStreamSound);
    ASSERT_TRUE(streamed->Streamed());
    EXPECT_TRUE(streamed->samples.empty());
    EXPECT_EQ(whole->FrameCount(), streamed->FrameCount());
    EXPECT_EQ(whole->channels, streamed->channels);

    const TChannel a = PlaySound(whole), b = PlaySound(streamed);
    for (int block = 0; block < 40; ++block) {  // past two rounds of the loop
      if (block == 30) AdvanceChannels(std::vector<TChannel>{a, b}, c.outputRate, 7777);
      ASSERT_EQ(Mix({a}, c.outputRate, 1500), Mix({b}, c.outputRate, 1500)) << "block " << block;
    }
  }
}

TEST_F(AudioLoadTest, AMissingOrBrokenFileStopsTheProgramNamingIt) {
  // Noise takes many pages where a sine would fit in two.
  const std::string good = PathOf("good.ogg");
  std::vector<float> noise(2 * 22050);
  std::uint32_t seed = 1;
  for (float& sample : noise) {
    seed = seed * 1664525u + 1013904223u;
    sample = static_cast<float>(seed >> 8) / (1 << 24) - 0.5f;
  }
  WriteOgg(good, 1, 22050, noise);
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 2000u);
  auto write = [&](const std::string& name, const std::string& content) {
    std::ofstream(PathOf(name), std::ios::binary) << content;
    return PathOf(name);
  };
  // A few bytes of the last page but one, well after the headers: its checksum fails, the page
  // is lost and the stream has a gap.
  std::vector<std::size_t> pages;
  for (std::size_t at = bytes.find("OggS"); at != std::string::npos;
       at = bytes.find("OggS", at + 1))
    pages.push_back(at);
  ASSERT_GE(pages.size(), 5u);
  std::string damaged = bytes;
  for (std::size_t i = 30; i < 40; ++i) damaged[pages[pages.size() - 2] + i] ^= 0x5a;

  const std::vector<std::pair<const char*, std::string>> cases = {
      {"missing", PathOf("nowhere.ogg")},
      {"empty", write("empty.ogg", "")},
      {"not ogg", write("text.ogg", "this is not an Ogg Vorbis file at all\n")},
      {"cut in its headers", write("cut.ogg", bytes.substr(0, 200))},
      {"damaged audio", write("damaged.ogg", damaged)},
      {"a folder", dir_.string()},
  };
  for (const auto& [what, path] : cases) {
    SCOPED_TRACE(what);
    try {
      LoadSound(path, 0);
      ADD_FAILURE() << "loaded";
    } catch (const headless::ProgramExit& exit) {
      EXPECT_EQ(1, exit.status);
      EXPECT_THAT(exit.message, HasSubstr(path));
    }
  }
  EXPECT_TRUE(Log().empty());
}

// The browser's page fetches a streamed sound's file after the start: once asked to, such a sound
// opens at its first play, once its file is there, and sounds as if it had been there; a file
// that comes broken stops the program naming it. A short sound is loaded at once all the same.
TEST_F(AudioLoadTest, AStreamedSoundWhoseFileComesLaterOpensAtItsFirstPlay) {
  OpenStreamedSoundsWhenPlayed(true);
  struct Off {
    ~Off() { OpenStreamedSoundsWhenPlayed(false); }
  } off;
  const std::string path = PathOf("later.ogg");
  const TSound later = LoadSound(path, kLoopSound | kStreamSound);
  ASSERT_TRUE(later);
  EXPECT_FALSE(later->Streamed());
  // The page writes the file whole, between two of the program's frames.
  WriteOgg(path, 1, 22050, Sines(22050, 5000, {0.5f}));
  const TChannel channel = CueSound(later);
  ASSERT_TRUE(later->Streamed());
  EXPECT_EQ(later->FrameCount(), 5000u);
  const TChannel direct = CueSound(LoadSound(path, kLoopSound | kStreamSound));
  SetChannelPaused(channel, false);
  SetChannelPaused(direct, false);
  EXPECT_EQ(Mix({channel}, 44100, 3000), Mix({direct}, 44100, 3000));

  const std::string broken = PathOf("broken.ogg");
  const TSound never = LoadSound(broken, kStreamSound);
  std::ofstream(broken, std::ios::binary) << "this is not an Ogg Vorbis file\n";
  try {
    PlaySound(never);
    ADD_FAILURE() << "played";
  } catch (const headless::ProgramExit& exit) {
    EXPECT_EQ(1, exit.status);
    EXPECT_THAT(exit.message, HasSubstr(broken));
  }
  try {
    LoadSound(PathOf("missing.ogg"), 0);
    ADD_FAILURE() << "a sound decoded at its load was loaded without its file";
  } catch (const headless::ProgramExit& exit) {
    EXPECT_THAT(exit.message, HasSubstr("missing.ogg"));
  }
}

// The page may also hand a streamed sound's file over while it arrives, as "<file>.part", renamed
// when whole. Once enough is in, the sound plays from what came; where the music runs ahead of the
// download it is silent, and it goes on at the same place in the music when more comes. The whole
// file gives it its length, and the loop then goes round as if the file had been there from the
// start. A whole file that does not begin with what was played stops the program naming it.
TEST_F(AudioLoadTest, AStreamedSoundPlaysWhileItsFileArrives) {
  OpenStreamedSoundsWhenPlayed(true);
  struct Off {
    ~Off() { OpenStreamedSoundsWhenPlayed(false); }
  } off;
  constexpr int kRate = 44100;
  auto noise = [](std::uint32_t seed) {
    std::vector<float> samples(2 * kRate * 5);
    for (float& sample : samples) {
      seed = seed * 1664525u + 1013904223u;
      sample = (static_cast<float>(seed >> 8) / (1 << 24) - 0.5f) * 0.4f;
    }
    return samples;
  };
  const std::string whole = PathOf("whole.ogg");
  WriteOgg(whole, 2, kRate, noise(1));
  std::string bytes;
  {
    std::ifstream in(whole, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 120'000u);
  const std::string path = PathOf("music.ogg");
  const std::string part = path + ".part";
  std::size_t given = 0;
  auto give = [&](std::size_t count) {
    count = std::min(count, bytes.size() - given);
    std::ofstream(part, std::ios::binary | std::ios::app).write(bytes.data() + given, count);
    given += count;
    platform_internal::TakeArrivedSoundData();
  };

  const TSound music = LoadSound(path, kLoopSound | kStreamSound);
  give(70'000);
  const TChannel arriving = PlaySound(music);
  ASSERT_TRUE(music->arriving);
  EXPECT_EQ(music->FrameCount(), SoundData::kLengthNotKnown);
  const TSound direct = LoadSound(whole, kLoopSound | kStreamSound);
  const TChannel reference = PlaySound(direct);

  // First the download falls behind (200 bytes a block), then catches up and ends; the mix runs
  // on past the loop's end.
  constexpr std::size_t kBlock = 4096;
  const std::size_t blocks = 2 * direct->FrameCount() / kBlock;
  std::size_t silent = 0, heard = 0, silentOnceWhole = 0;
  for (std::size_t block = 0; block < blocks; ++block) {
    SCOPED_TRACE(block);
    const std::vector<float> got = Mix({arriving}, kRate, kBlock);
    const std::vector<float> want = Mix({reference}, kRate, kBlock);
    for (std::size_t i = 0; i < got.size(); i += 2) {
      if (got[i] == 0 && got[i + 1] == 0 && (want[i] != 0 || want[i + 1] != 0)) {
        ++(music->arriving ? silent : silentOnceWhole);
        continue;
      }
      ++heard;
      ASSERT_EQ(got[i], want[i]) << "frame " << i / 2;
      ASSERT_EQ(got[i + 1], want[i + 1]) << "frame " << i / 2;
    }
    if (given < bytes.size()) {
      give(block < 45 ? 200 : 20'000);
    } else if (fs::exists(part)) {
      fs::rename(part, path);
      platform_internal::TakeArrivedSoundData();
      EXPECT_FALSE(music->arriving);
      EXPECT_EQ(music->FrameCount(), direct->FrameCount());
    }
  }
  EXPECT_FALSE(music->arriving);
  EXPECT_GT(silent, 0u);
  EXPECT_EQ(silentOnceWhole, 0u);
  EXPECT_GT(heard, direct->FrameCount());

  const std::string other = PathOf("other.ogg");
  WriteOgg(other, 2, kRate, noise(2));
  const std::string changedPath = PathOf("changed.ogg");
  const TSound changed = LoadSound(changedPath, kLoopSound | kStreamSound);
  std::ofstream(changedPath + ".part", std::ios::binary).write(bytes.data(), 70'000);
  PlaySound(changed);
  ASSERT_TRUE(changed->arriving);
  fs::rename(other, changedPath);
  try {
    platform_internal::TakeArrivedSoundData();
    ADD_FAILURE() << "took a file that changed while it arrived";
  } catch (const headless::ProgramExit& exit) {
    EXPECT_EQ(1, exit.status);
    EXPECT_THAT(exit.message, HasSubstr(changedPath));
  }
}

// --- Channels ------------------------------------------------------------------------------

TEST_F(AudioChannelTest, RecordsEveryOperationWithItsChannel) {
  const std::string a = WriteBeep("a.ogg");
  const std::string b = WriteBeep("b.ogg");
  const TSound soundA = LoadSound(a, 0);
  const TSound soundB = LoadSound(b, kLoopSound);

  const TChannel first = PlaySound(soundA);
  const TChannel second = PlaySound(soundA);
  const TChannel cued = CueSound(soundB);
  SetChannelVolume(first, 0.5f);
  SetChannelPaused(cued, false);
  SetChannelPaused(first, true);
  SetChannelPaused(first, false);
  StopChannel(second);

  EXPECT_EQ(Log(), (std::vector<Event>{
                       {"load", a, 0, 0.0f},
                       {"load", b, 0, 0.0f},
                       {"play", a, 1, 0.0f},
                       {"play", a, 2, 0.0f},
                       {"cue", b, 3, 0.0f},
                       {"volume", a, 1, 0.5f},
                       {"unpause", b, 3, 0.0f},
                       {"pause", a, 1, 0.0f},
                       {"unpause", a, 1, 0.0f},
                       {"stop", a, 2, 0.0f},
                   }));
  const std::vector<headless::AudioEvent>& log = headless::AudioLog();
  for (std::size_t i = 1; i < log.size(); ++i)
    EXPECT_LT(log[i - 1].sequence, log[i].sequence) << "event " << i;
}

TEST_F(AudioChannelTest, PlaysOverlapOnChannelsOfTheirOwn) {
  const TSound sound = LoadSound(WriteBeep("beep.ogg"), 0);
  const TChannel first = PlaySound(sound);
  const TChannel second = PlaySound(sound);

  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  StopChannel(first);
  EXPECT_FALSE(ChannelPlaying(first));
  EXPECT_TRUE(ChannelPlaying(second));
}

TEST_F(AudioChannelTest, AStoppedChannelIgnoresEverythingAfter) {
  const std::string path = WriteBeep("beep.ogg");
  const TChannel channel = PlaySound(LoadSound(path, kLoopSound));
  StopChannel(channel);
  const std::size_t logged = Log().size();

  SetChannelVolume(channel, 0.25f);
  SetChannelPaused(channel, true);
  SetChannelPaused(channel, false);
  StopChannel(channel);

  EXPECT_FALSE(ChannelPlaying(channel));
  EXPECT_EQ(logged, Log().size());
  EXPECT_THAT(Mix({channel}, 22050, 64), ::testing::Each(0.0f));
}

TEST_F(AudioChannelTest, PausedAndCuedChannelsStillCountAsPlaying) {
  const TSound sound = LoadSound(WriteBeep("beep.ogg"), 0);
  const TChannel cued = CueSound(sound);
  const TChannel paused = PlaySound(sound);
  SetChannelPaused(paused, true);

  EXPECT_TRUE(ChannelPlaying(cued));
  EXPECT_TRUE(ChannelPlaying(paused));
}

TEST_F(AudioChannelTest, HeadlessChannelsDoNotEndByThemselves) {
  const TChannel channel = PlaySound(LoadSound(WriteBeep("beep.ogg", 100), 0));
  headless::AdvanceClock(60000);
  Delay(1000);
  EXPECT_TRUE(ChannelPlaying(channel));
}

TEST_F(AudioChannelTest, VolumeIsKeptWithinZeroAndOne) {
  const std::string path = WriteBeep("beep.ogg");
  const TChannel channel = PlaySound(LoadSound(path, 0));
  const std::vector<std::pair<float, float>> cases = {{0.0f, 0.0f}, {0.3f, 0.3f},  {1.0f, 1.0f},
                                                      {1.5f, 1.0f}, {-0.5f, 0.0f}, {NAN, 0.0f}};
  for (const auto& [asked, kept] : cases) {
    SetChannelVolume(channel, asked);
    EXPECT_EQ(Log().back(), (Event{"volume", path, 1, kept})) << asked;
    EXPECT_EQ(kept, channel->volume) << asked;
  }
}

// The music's volume reaches the live channels of sounds loaded as music, and no others; it is
// recorded, kept within 0 and 1, and back at 1 once the audio stops.
TEST_F(AudioChannelTest, TheMusicVolumeQuietsTheLiveMusicAlone) {
  // Quiet enough that the limiter leaves their sum alone.
  const std::string musicPath = PathOf("music.ogg"), effectPath = PathOf("effect.ogg");
  WriteOgg(musicPath, 1, 22050, Sines(22050, 2205, {0.2f}));
  WriteOgg(effectPath, 1, 22050, Sines(22050, 1500, {0.2f}));
  const TSound music = LoadSound(musicPath, kLoopSound | kStreamSound | kMusicSound);
  const TSound effect = LoadSound(effectPath, kLoopSound);
  ASSERT_TRUE(music->music);
  ASSERT_FALSE(effect->music);
  PlaySound(music);
  PlaySound(effect);
  // The same sounds on channels of the test's own, mixed alone: what each contributes.
  const TChannel musicAlone = MakeChannel(music), effectAlone = MakeChannel(effect);
  musicAlone->cursor = NewOggCursor(*music);
  auto live = [](std::size_t frames) {
    std::vector<float> out(2 * frames);
    MixLimiter limiter;
    platform_internal::MixLiveChannels(out.data(), frames, 22050, limiter);
    return out;
  };
  const std::vector<std::pair<float, float>> cases = {{0.0f, 0.0f}, {1.0f, 1.0f},  {0.5f, 0.5f},
                                                      {1.5f, 1.0f}, {-0.5f, 0.0f}, {NAN, 0.0f}};
  for (const auto& [asked, kept] : cases) {
    SCOPED_TRACE(asked);
    SetMusicVolume(asked);
    EXPECT_EQ(Log().back(), (Event{"music", "", 0, kept}));
    const std::vector<float> heard = live(500);
    const std::vector<float> musicPart = Mix({musicAlone}, 22050, 500, kept);
    const std::vector<float> effectPart = Mix({effectAlone}, 22050, 500);
    ASSERT_GT(*std::max_element(effectPart.begin(), effectPart.end()), 0.1f) << "an effect";
    for (std::size_t i = 0; i < heard.size(); ++i)
      ASSERT_NEAR(heard[i], musicPart[i] + effectPart[i], 1e-6f) << i;
  }
  platform_internal::StopAudio();
  PlaySound(music);
  EXPECT_NE(live(500), std::vector<float>(1000, 0.0f)) << "the music is heard again";
}

TEST_F(AudioChannelTest, NullArgumentsDoNothing) {
  EXPECT_EQ(nullptr, PlaySound(nullptr));
  EXPECT_EQ(nullptr, CueSound(nullptr));
  SetChannelVolume(nullptr, 0.5f);
  SetChannelPaused(nullptr, true);
  StopChannel(nullptr);
  EXPECT_FALSE(ChannelPlaying(nullptr));
  EXPECT_TRUE(Log().empty());
}

TEST_F(AudioChannelTest, StoppingTheAudioEndsChannelsAndStartsTheRecordAfresh) {
  const std::string path = WriteBeep("beep.ogg");
  const TSound sound = LoadSound(path, kLoopSound);
  PlaySound(sound);
  const TChannel old = PlaySound(sound);

  headless::Stop();
  headless::Start();
  StartPlatform();

  EXPECT_FALSE(ChannelPlaying(old));
  EXPECT_TRUE(Log().empty());
  const TChannel fresh = PlaySound(sound);
  EXPECT_EQ(Log(), (std::vector<Event>{{"play", path, 1, 0.0f}}));
  EXPECT_TRUE(ChannelPlaying(fresh));
}

TEST_F(AudioChannelTest, APlayedFileIsMixedFromItsStartToItsEnd) {
  const std::size_t frames = 2205;
  const TSound sound = LoadSound(WriteBeep("beep.ogg", frames), 0);
  const TChannel played = PlaySound(sound);
  const TChannel cued = CueSound(sound);

  // The device runs at twice the file's rate: two output frames per frame of the file.
  std::vector<float> out = Mix({played, cued}, 44100, 2 * frames - 1);
  EXPECT_TRUE(ChannelPlaying(played));
  for (std::size_t i = 0; i < frames - 1; ++i) {
    const float sample = sound->samples[i] / 32768.0f;
    ASSERT_FLOAT_EQ(sample, out[4 * i]) << i;
    ASSERT_FLOAT_EQ(sample, out[4 * i + 1]) << i;
  }
  Mix({played, cued}, 44100, 1);
  EXPECT_FALSE(ChannelPlaying(played));
  EXPECT_TRUE(ChannelPlaying(cued));

  // Unpaused, the cued channel starts at the sound's start.
  SetChannelPaused(cued, false);
  out = Mix({played, cued}, 44100, 3);
  EXPECT_FLOAT_EQ(sound->samples[0] / 32768.0f, out[0]);
  EXPECT_FLOAT_EQ(sound->samples[1] / 32768.0f, out[4]);
}

// --- The mixer -----------------------------------------------------------------------------

struct EndCase {
  int soundRate, outputRate;
  std::size_t frames;   // in the sound
  std::size_t audible;  // output frames until it ends
};

TEST_F(AudioMixerTest, ANonLoopingSoundEndsAfterItsLastFrame) {
  const std::vector<EndCase> cases = {
      {44100, 44100, 100, 100},
      {22050, 44100, 100, 200},
      {44100, 22050, 100, 50},
      {48000, 44100, 100, 92},  // the 92nd output frame reads at 99.05
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.soundRate << " -> " << c.outputRate);
    // Mono at a constant 0.5: both sides hear it.
    const TSound sound =
        MakeSound(std::vector<std::int16_t>(c.frames, 16384), 1, c.soundRate, false);

    const TChannel mixed = MakeChannel(sound);
    const std::vector<float> out = Mix({mixed}, c.outputRate, c.audible - 1);
    EXPECT_THAT(out, ::testing::Each(0.5f));
    EXPECT_TRUE(ChannelPlaying(mixed));
    const std::vector<float> tail = Mix({mixed}, c.outputRate, 10);
    EXPECT_EQ(0.5f, tail[0]);
    EXPECT_EQ(0.5f, tail[1]);
    EXPECT_THAT(std::vector<float>(tail.begin() + 2, tail.end()), ::testing::Each(0.0f));
    EXPECT_FALSE(ChannelPlaying(mixed));

    // The silent driver's bookkeeping ends it after the same number of frames.
    const TChannel advanced = MakeChannel(sound);
    AdvanceChannels(std::vector<TChannel>{advanced}, c.outputRate, c.audible - 1);
    EXPECT_TRUE(ChannelPlaying(advanced));
    AdvanceChannels(std::vector<TChannel>{advanced}, c.outputRate, 1);
    EXPECT_FALSE(ChannelPlaying(advanced));
  }
}

TEST_F(AudioMixerTest, InterpolatesBetweenFramesAndHoldsTheLast) {
  const TSound sound = MakeSound({0, 16384}, 1, 22050, false);
  const std::vector<float> out = Mix({MakeChannel(sound)}, 44100, 5);
  EXPECT_EQ(out, (std::vector<float>{0, 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0}));
}

TEST_F(AudioMixerTest, ALoopingSoundRepeatsExactlyAtItsOwnRate) {
  // Stereo ramp: left rises, right falls.
  const std::size_t length = 64;
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i < length; ++i) {
    samples.push_back(static_cast<std::int16_t>(i * 256));
    samples.push_back(static_cast<std::int16_t>(-static_cast<int>(i) * 256));
  }
  const TChannel channel = MakeChannel(MakeSound(samples, 2, 44100, true));

  // Blocks that do not divide the loop, so it wraps inside blocks and between them.
  std::vector<float> heard;
  for (int block = 0; block < 5; ++block) {
    const std::vector<float> out = Mix({channel}, 44100, 50);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  for (std::size_t i = 0; i < heard.size() / 2; ++i) {
    ASSERT_EQ(static_cast<float>(i % length) / 128.0f, heard[2 * i]) << i;
    ASSERT_EQ(-static_cast<float>(i % length) / 128.0f, heard[2 * i + 1]) << i;
  }
  EXPECT_TRUE(ChannelPlaying(channel));
}

TEST_F(AudioMixerTest, ALoopingSoundWrapsWithoutAJumpWhenResampled) {
  // One period of a sine per loop, 32000 Hz heard at 44100 Hz: the loop's end falls between
  // output frames, and what is left of the step must carry into the next round.
  const std::size_t period = 100;
  std::vector<std::int16_t> samples(period);
  for (std::size_t i = 0; i < period; ++i)
    samples[i] = static_cast<std::int16_t>(
        std::lround(16384 * std::sin(2 * std::numbers::pi * static_cast<double>(i) / period)));
  const TChannel channel = MakeChannel(MakeSound(samples, 1, 32000, true));
  const double step = 32000.0 / 44100.0;

  std::size_t frame = 0;
  for (int block = 0; block < 12; ++block) {
    const std::vector<float> out = Mix({channel}, 44100, 300);
    for (std::size_t i = 0; i < 300; ++i, ++frame) {
      const double want =
          0.5 * std::sin(2 * std::numbers::pi * static_cast<double>(frame) * step / period);
      ASSERT_NEAR(want, out[2 * i], 2e-3) << "frame " << frame;
    }
  }
  EXPECT_TRUE(ChannelPlaying(channel));

  // Keeping time without mixing lands on the same place.
  const TChannel advanced = MakeChannel(channel->sound);
  AdvanceChannels(std::vector<TChannel>{advanced}, 44100, frame);
  EXPECT_NEAR(channel->position, advanced->position, 1e-6);
}

TEST_F(AudioMixerTest, VolumeScalesBothSides) {
  const TSound sound = MakeSound({16384, -8192}, 2, 44100, true);
  for (const float volume : {0.0f, 0.25f, 0.5f, 1.0f}) {
    const std::vector<float> out = Mix({MakeChannel(sound, volume)}, 44100, 3);
    EXPECT_EQ(out, (std::vector<float>{0.5f * volume, -0.25f * volume, 0.5f * volume,
                                       -0.25f * volume, 0.5f * volume, -0.25f * volume}))
        << volume;
  }
}

// Music turned all the way down is not mixed yet goes on, so it is where it would have been when
// it is turned up again; and a sound that does not loop still ends.
TEST_F(AudioMixerTest, SilencedMusicGoesOnAndEnds) {
  std::vector<std::int16_t> ramp;
  for (int i = 0; i < 16; ++i) ramp.push_back(static_cast<std::int16_t>(i * 1024));
  const TSound music = MakeSound(ramp, 1, 44100, false);
  music->music = true;
  const TChannel channel = MakeChannel(music);

  EXPECT_THAT(Mix({channel}, 44100, 6, 0.0f), ::testing::Each(0.0f));
  EXPECT_EQ(Mix({channel}, 44100, 1)[0], 6 * 1024 / 32768.0f);
  Mix({channel}, 44100, 20, 0.0f);
  EXPECT_FALSE(ChannelPlaying(channel));
}

TEST_F(AudioMixerTest, PausedChannelsAreSilentAndKeepTheirPlace) {
  std::vector<std::int16_t> ramp;
  for (int i = 0; i < 16; ++i) ramp.push_back(static_cast<std::int16_t>(i * 1024));
  const TSound sound = MakeSound(ramp, 1, 44100, false);
  const TChannel channel = PlaySound(sound);

  Mix({channel}, 44100, 4);
  SetChannelPaused(channel, true);
  EXPECT_THAT(Mix({channel}, 44100, 8), ::testing::Each(0.0f));
  SetChannelPaused(channel, false);
  const std::vector<float> out = Mix({channel}, 44100, 1);
  EXPECT_EQ(4 * 1024 / 32768.0f, out[0]);
}

TEST_F(AudioMixerTest, TheSumIsLimitedOnceAllChannelsAreIn) {
  struct LimitCase {
    std::vector<std::int16_t> levels;  // one constant channel each
    float heard;
  };
  const std::vector<LimitCase> cases = {
      {{8192, 8192}, 0.5f},
      {{24576, 24576}, kMixCeiling},
      {{-24576, -24576}, -kMixCeiling},
      {{32767, 32767, 32767, 32767}, kMixCeiling},
      {{-32768, -32768, -32768, -32768}, -kMixCeiling},
      {{24576, 24576, -24576}, 0.75f},  // limited only at the end
  };
  for (const LimitCase& c : cases) {
    std::vector<TChannel> channels;
    for (const std::int16_t level : c.levels)
      channels.push_back(MakeChannel(MakeSound({level, level}, 1, 44100, true)));
    EXPECT_THAT(Mix(channels, 44100, 4), ::testing::Each(::testing::FloatEq(c.heard)))
        << ::testing::PrintToString(c.levels);
  }
}

// --- The limiter ---------------------------------------------------------------------------

// Music-like sine at -7 dBFS for `seconds`, with a burst at -1 dBFS of another pitch added from
// `burstStart` for `burstFrames`, starting at its crest: the moment an effect meets the music.
// Stereo, the same on both sides.
std::vector<float> MusicWithBurst(int rate, double seconds, std::size_t burstStart,
                                  std::size_t burstFrames) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<float> samples(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0.45 * std::sin(2 * std::numbers::pi * 220.0 * t);
    if (i >= burstStart && i < burstStart + burstFrames)
      v += 0.89 *
           std::cos(2 * std::numbers::pi * 330.0 * static_cast<double>(i - burstStart) / rate);
    samples[2 * i] = samples[2 * i + 1] = static_cast<float>(v);
  }
  return samples;
}

// Runs the samples through one limiter in blocks of the device's size, as the device would.
std::vector<float> LimitInBlocks(std::vector<float> samples, int rate, std::size_t block) {
  MixLimiter limiter;
  for (std::size_t at = 0; at < samples.size() / 2; at += block)
    LimitMix(samples.data() + 2 * at, std::min(block, samples.size() / 2 - at), rate, limiter);
  return samples;
}

TEST(AudioLimiterTest, QuietMixesPassUntouched) {
  const std::vector<float> quiet = MusicWithBurst(44100, 1.0, 0, 0);
  std::vector<float> justBelow = quiet;
  for (float& v : justBelow) v *= kMixCeiling / 0.45f;
  for (const auto& samples : {quiet, justBelow})
    EXPECT_EQ(LimitInBlocks(samples, 44100, 1024), samples);
}

TEST(AudioLimiterTest, ALoudMomentIsTurnedDownSmoothlyOnlyWhileItLasts) {
  constexpr int kRate = 44100;
  constexpr std::size_t kBlock = 1024;
  struct BurstCase {
    const char* name;
    std::size_t start;
    bool metInTime;  // the block it starts in shows it coming
  };
  const std::vector<BurstCase> cases = {
      {"within a block", 21 * kBlock + 543, true},
      {"at a block's start", 22 * kBlock, false},
  };
  for (const BurstCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t burstFrames = kRate / 10;
    const std::vector<float> in = MusicWithBurst(kRate, 2.5, c.start, burstFrames);
    const std::vector<float> out = LimitInBlocks(in, kRate, kBlock);
    ASSERT_EQ(out.size(), in.size());

    float loudest = 0;
    for (float v : out) loudest = std::max(loudest, std::fabs(v));
    EXPECT_LE(loudest, kMixCeiling + 1e-6f) << "nothing beyond the ceiling, nothing cut off";
    EXPECT_GE(loudest, 0.97f * kMixCeiling) << "turned down no more than needed";

    // Untouched until shortly before the burst, and again once the gain is back after it.
    const std::size_t frames = in.size() / 2;
    const std::size_t ramp = kRate / 500;  // the 2 ms in which the gain may fall all the way
    const std::size_t calmAgain = c.start + burstFrames + kRate * 12 / 10;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < frames; ++i)
      if ((i + ramp < c.start || i >= calmAgain) && out[2 * i] != in[2 * i]) ++changed;
    EXPECT_EQ(changed, 0u);

    // The gain falls by at most 1/88 of full a frame, when the burst could be seen coming.
    float gain = 1, steepest = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < frames; ++i) {
      if (std::fabs(in[2 * i]) < 0.05f) continue;  // the gain is read where the signal is clear
      const float now = out[2 * i] / in[2 * i];
      steepest = std::max(steepest, (gain - now) / static_cast<float>(i - last));
      gain = now;
      last = i;
    }
    if (c.metInTime)
      EXPECT_LE(steepest, 1.0f / 88 + 1e-4f);
    else
      EXPECT_GT(steepest, 0.2f) << "a burst no block saw coming is met at once";
  }
}

// After a loud moment the gain comes back the way it went down, smoothly: it never jumps (a
// click, and the mix pumping), rises with a time constant of 100 ms, and reaches full again, so
// the music is not left quieter than it was.
TEST(AudioLimiterTest, AfterALoudMomentTheGainRisesGraduallyBackToFull) {
  constexpr int kRate = 44100;
  const std::size_t burstStart = kRate / 2, burstFrames = kRate / 10;
  const std::vector<float> in = MusicWithBurst(kRate, 2.5, burstStart, burstFrames);
  const std::vector<float> out = LimitInBlocks(in, kRate, 1024);
  const double release = 1.0 - std::exp(-1.0 / (0.1 * kRate));

  // The gain where the signal is clear enough to read it, from the burst's end on.
  const std::size_t end = burstStart + burstFrames;
  struct Reading {
    std::size_t frame;
    double gain;
  };
  std::vector<Reading> readings;
  for (std::size_t i = end; i < in.size() / 2; ++i)
    if (std::fabs(in[2 * i]) >= 0.2f) readings.push_back({i, double(out[2 * i]) / in[2 * i]});
  ASSERT_GT(readings.size(), 100u);
  const double startGain = readings.front().gain;
  ASSERT_LT(startGain, 0.9) << "the burst turned the mix down";

  for (std::size_t k = 1; k < readings.size(); ++k) {
    const double before = readings[k - 1].gain, now = readings[k].gain;
    const double frames = double(readings[k].frame - readings[k - 1].frame);
    // At most the release's rise over those frames, with room for the float samples' rounding.
    const double most = 1.0 - (1.0 - before) * std::pow(1.0 - release, frames);
    ASSERT_GE(now, before - 1e-5) << "frame " << readings[k].frame;
    ASSERT_LE(now, most + 1e-4) << "frame " << readings[k].frame;
  }
  // One time constant after the burst, about 1/e of the way down is left.
  const auto at = [&](std::size_t frame) {
    return std::find_if(readings.begin(), readings.end(),
                        [&](const Reading& r) { return r.frame >= frame; })
        ->gain;
  };
  const double left = (1.0 - at(end + kRate / 10)) / (1.0 - startGain);
  EXPECT_GT(left, 0.30);
  EXPECT_LT(left, 0.42);
  EXPECT_EQ(readings.back().gain, 1.0) << "full again";
  const std::size_t fullFrom = end + kRate;
  for (std::size_t i = fullFrom; i < in.size() / 2; ++i) ASSERT_EQ(out[2 * i], in[2 * i]) << i;
}

TEST_F(AudioMixerTest, AnEmptySoundEndsAtOnceEvenWhenLooping) {
  for (const bool loop : {false, true}) {
    const TChannel channel = MakeChannel(MakeSound({}, 1, 44100, loop));
    EXPECT_THAT(Mix({channel}, 44100, 8), ::testing::Each(0.0f));
    EXPECT_FALSE(ChannelPlaying(channel)) << loop;
  }
}

// --- The SDL back end ----------------------------------------------------------------------

// The SDL back end's audio alone, on the SDL audio driver the test names.
class AudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Stop();
    was_ = platform_internal::backend;
    UseSdlBackend();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    rawFile_ = fs::temp_directory_path() /
               ("zirkulon-audio-" + std::to_string(getpid()) + "-" + test->name() + ".raw");
  }
  void TearDown() override {
    platform_internal::StopAudio();
    platform_internal::UseBackend(*was_);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    fs::remove(rawFile_);
  }

  static bool WaitUntilEnded(const TChannel& channel) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ChannelPlaying(channel)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  const Backend* was_ = nullptr;
  fs::path rawFile_;
};

TEST_F(AudioDeviceTest, WithoutADeviceSoundsStillEndInTheirOwnTime) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  platform_internal::StartAudio();

  // A tenth of a second.
  const TSound sound = MakeSound(std::vector<std::int16_t>(2205, 1000), 1, 22050, false);
  const TSound looping = MakeSound(std::vector<std::int16_t>(2205, 1000), 1, 22050, true);
  const auto started = std::chrono::steady_clock::now();
  const TChannel once = PlaySound(sound);
  const TChannel cued = CueSound(sound);
  const TChannel loop = PlaySound(looping);
  EXPECT_TRUE(ChannelPlaying(once));

  ASSERT_TRUE(WaitUntilEnded(once));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(95));
  EXPECT_TRUE(ChannelPlaying(cued));
  EXPECT_TRUE(ChannelPlaying(loop));
  SetChannelVolume(loop, 0.5f);
  StopChannel(loop);
  EXPECT_FALSE(ChannelPlaying(loop));
  // The record is the headless back end's alone.
  EXPECT_TRUE(headless::AudioLog().empty());
}

TEST_F(AudioDeviceTest, TheDeviceHearsTheMixFromItsCallback) {
  // SDL's disk driver writes what the callback mixes to a file, in real time.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", rawFile_.string().c_str(), 1);
  platform_internal::StartAudio();

  // A ramp that starts loud, so where it begins in the file is plain; half the device's rate.
  std::vector<std::int16_t> ramp;
  for (int i = 0; i < 1000; ++i) ramp.push_back(static_cast<std::int16_t>(20000 - 16 * i));
  const TSound sound = MakeSound(ramp, 1, 22050, false);
  // Cued first, so the callback never sees it at another volume.
  const TChannel channel = CueSound(sound);
  SetChannelVolume(channel, 0.5f);
  SetChannelPaused(channel, false);
  ASSERT_TRUE(WaitUntilEnded(channel));
  platform_internal::StopAudio();

  std::ifstream in(rawFile_, std::ios::binary);
  std::vector<float> heard;
  for (float sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);)
    heard.push_back(sample);
  const auto start = std::find_if(heard.begin(), heard.end(), [](float v) { return v != 0; });
  ASSERT_NE(heard.end(), start) << "nothing was heard in " << heard.size() / 2 << " frames";
  const std::vector<float> afterStart(start, heard.end());
  ASSERT_GE(afterStart.size(), 2 * 2000u);

  const TChannel reference = MakeChannel(sound, 0.5f);
  const std::vector<float> expected = Mix({reference}, 44100, 2000);
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(expected[i], afterStart[i]) << i;
  EXPECT_THAT(std::vector<float>(afterStart.begin() + expected.size(), afterStart.end()),
              ::testing::Each(0.0f));
}

}  // namespace
