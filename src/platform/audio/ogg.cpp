#include "platform/audio/ogg.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The file stays ours (closed by FilePtr), so vorbisfile gets no close callback.
std::size_t ReadCallback(void* buffer, std::size_t size, std::size_t count, void* file) {
  return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}
int SeekCallback(void* file, ogg_int64_t offset, int whence) {
  return fseeko(static_cast<std::FILE*>(file), static_cast<off_t>(offset), whence);
}
long TellCallback(void* file) {
  return static_cast<long>(ftello(static_cast<std::FILE*>(file)));
}

// Owns an opened OggVorbis_File, so an early return or an exception cannot leak the decoder.
class VorbisFile {
 public:
  VorbisFile() = default;
  ~VorbisFile() {
    if (open_) ov_clear(&file_);
  }
  VorbisFile(const VorbisFile&) = delete;
  VorbisFile& operator=(const VorbisFile&) = delete;

  // Returns 0 or a negative OV_ code.
  int Open(void* source, const ov_callbacks& callbacks) {
    if (open_) ov_clear(&file_);
    const int result = ov_open_callbacks(source, &file_, nullptr, 0, callbacks);
    open_ = result == 0;
    return result;
  }
  OggVorbis_File* get() { return &file_; }

 private:
  OggVorbis_File file_{};
  bool open_ = false;
};

const char* OpenFailure(int code) {
  switch (code) {
    case OV_EREAD:
      return "read error";
    case OV_ENOTVORBIS:
      return "not an Ogg Vorbis file";
    case OV_EVERSION:
      return "unsupported Vorbis version";
    case OV_EBADHEADER:
      return "damaged Vorbis header";
    default:
      return "cannot be decoded";
  }
}

std::int16_t ToSample(float value) {
  // A damaged stream can decode to NaN, which has no integer to become.
  if (std::isnan(value)) return 0;
  const float scaled = std::nearbyint(value * 32768.0f);
  return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

// Front left and right in Vorbis channel order: L R, L C R, FL FR RL RR, FL C FR ...
int RightChannel(int channels) {
  if (channels == 1) return 0;
  if (channels == 2 || channels == 4) return 1;
  return 2;
}

// Decodes the next block into out as 16-bit frames of the sound's one or two channels: the
// number of frames, 0 at the end, or a negative OV_ code.
long DecodeBlock(OggVorbis_File* vf, int soundChannels, std::vector<std::int16_t>& out) {
  float** pcm = nullptr;
  int link = 0;
  const long frames = ov_read_float(vf, &pcm, 4096, &link);
  if (frames <= 0) return frames;
  // A chained file may change its channel count from one link to the next.
  const vorbis_info* linkInfo = ov_info(vf, link);
  const int linkChannels = linkInfo ? linkInfo->channels : 1;
  const float* left = pcm[0];
  const float* right = pcm[RightChannel(linkChannels)];
  for (long i = 0; i < frames; ++i) {
    if (soundChannels == 1) {
      out.push_back(ToSample(0.5f * (left[i] + right[i])));
    } else {
      out.push_back(ToSample(left[i]));
      out.push_back(ToSample(right[i]));
    }
  }
  return frames;
}

// A streamed sound's file, read from memory.
struct MemorySource {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};
std::size_t ReadMemory(void* buffer, std::size_t size, std::size_t count, void* source) {
  auto& m = *static_cast<MemorySource*>(source);
  if (size == 0) return 0;
  const std::size_t items = std::min(count, (m.bytes->size() - m.at) / size);
  std::memcpy(buffer, m.bytes->data() + m.at, items * size);
  m.at += items * size;
  return items;
}
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto& m = *static_cast<MemorySource*>(source);
  const ogg_int64_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m.at)
                                                : static_cast<ogg_int64_t>(m.bytes->size());
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(m.bytes->size())) return -1;
  m.at = static_cast<std::size_t>(to);
  return 0;
}
long TellMemory(void* source) {
  return static_cast<long>(static_cast<MemorySource*>(source)->at);
}
constexpr ov_callbacks kMemoryCallbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
// A file still arriving is read straight on: with no seek, the decoder neither looks for the end
// nor gives up for good at the end of what came so far.
constexpr ov_callbacks kArrivingCallbacks{ReadMemory, nullptr, nullptr, nullptr};

// Decodes a streamed sound stretch by stretch into a window of frames; a frame before the window
// or far past it moves the decoder there first.
class OggCursor : public SoundCursor {
 public:
  explicit OggCursor(const SoundData& sound) : sound_(sound), source_{&sound.compressed} {
    Open();
    window_.reserve((kDecodeStep + 4096) * 2);
  }

  void Frame(std::size_t index, std::int16_t out[2]) override {
    if (index < start_ || index >= start_ + Frames()) Fill(index);
    if (index < start_ || index >= start_ + Frames()) {
      out[0] = out[1] = 0;
      return;
    }
    const std::size_t stride = static_cast<std::size_t>(sound_.channels);
    const std::int16_t* frame = window_.data() + (index - start_) * stride;
    out[0] = frame[0];
    out[1] = frame[stride - 1];
  }

 private:
  static constexpr std::size_t kDecodeStep = 16384;  // frames, about a third of a second

  std::size_t Frames() const { return window_.size() / static_cast<std::size_t>(sound_.channels); }

  void Open() {
    source_.at = 0;
    seekable_ = !sound_.arriving;
    ok_ = vorbis_.Open(&source_, seekable_ ? kMemoryCallbacks : kArrivingCallbacks) == 0;
    start_ = 0;
    window_.clear();
    decodedUpTo_ = 0;
  }

  void Fill(std::size_t index) {
    // Once the whole file is in, the decoder is made anew over it to be able to seek.
    if (!seekable_ && !sound_.arriving) {
      Open();
      if (ok_) Seek(index);
      return;
    }
    if (!ok_) return;
    // Frames a little ahead are decoded on to; anything else is a seek. Where the file still
    // arrives there is no seeking: the decoder goes on from where it is, and waits (in silence)
    // at the end of what came until more does.
    constexpr std::size_t kDecodeOnLimit = 16384;
    if (index < start_ || (seekable_ && index >= start_ + Frames() + kDecodeOnLimit)) {
      if (seekable_) Seek(index);
      return;
    }
    if (!seekable_ && sound_.compressed.size() == decodedUpTo_) return;
    while (index >= start_ + Frames()) {
      start_ += Frames();
      window_.clear();
      if (NextBlock() <= 0) {
        if (!seekable_) decodedUpTo_ = sound_.compressed.size();
        return;
      }
    }
  }

  void Seek(std::size_t index) {
    if (ov_pcm_seek(vorbis_.get(), static_cast<ogg_int64_t>(index)) != 0) return;
    start_ = index;
    window_.clear();
    NextBlock();
  }

  // Decodes on until the window holds a good stretch of frames: the decoder, woken seldom, does
  // its work in few and long runs, while its tables are still at hand.
  long NextBlock() {
    long decoded = 0;
    while (Frames() < kDecodeStep) {
      long frames = OV_HOLE;
      while (frames == OV_HOLE) frames = DecodeBlock(vorbis_.get(), sound_.channels, window_);
      if (frames <= 0) return decoded > 0 ? decoded : frames;
      decoded += frames;
    }
    return decoded;
  }

  const SoundData& sound_;
  MemorySource source_;
  VorbisFile vorbis_;
  bool ok_ = false;
  bool seekable_ = true;
  std::size_t decodedUpTo_ = 0;  // an arriving file's size when the decoder last ran out
  std::size_t start_ = 0;
  std::vector<std::int16_t> window_;
};

std::string ReadWholeFile(const std::string& fsPath, std::vector<std::uint8_t>& bytes) {
  FilePtr source(std::fopen(fsPath.c_str(), "rb"));
  if (!source) return std::strerror(errno);
  std::uint8_t chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, source.get())) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + n);
  if (std::ferror(source.get())) return "read error";
  return {};
}

// Checks a streamed sound's headers and first block and takes its bytes. Only a whole file has a
// known length: a seekable decoder reads it from the last page.
std::string TakeStream(std::vector<std::uint8_t> bytes, bool whole, SoundData& sound) {
  MemorySource memory{&bytes};
  VorbisFile vorbis;
  if (const int code = vorbis.Open(&memory, whole ? kMemoryCallbacks : kArrivingCallbacks);
      code != 0)
    return OpenFailure(code);
  OggVorbis_File* vf = vorbis.get();
  const vorbis_info* info = ov_info(vf, -1);
  if (!info || info->channels < 1 || info->rate <= 0) return "no audio in the file";
  const ogg_int64_t total = whole ? ov_pcm_total(vf, -1) : 1;
  if (total <= 0) return "no audio in the file";
  sound.rate = static_cast<int>(info->rate);
  sound.channels = info->channels == 1 ? 1 : 2;
  sound.samples.clear();
  std::vector<std::int16_t> first;
  const long frames = DecodeBlock(vf, sound.channels, first);
  if (frames <= 0) return frames == 0 ? "no audio in the file" : "damaged audio data";
  sound.firstFrame = {first[0], first[static_cast<std::size_t>(sound.channels) - 1]};
  sound.streamedFrames = whole ? static_cast<std::size_t>(total) : SoundData::kLengthNotKnown;
  sound.arriving = !whole;
  sound.compressed = std::move(bytes);
  return {};
}

}  // namespace

std::string DecodeOggFile(const std::string& fsPath, SoundData& sound) {
  FilePtr source(std::fopen(fsPath.c_str(), "rb"));
  if (!source) return std::strerror(errno);

  VorbisFile vorbis;
  const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
  if (const int code = vorbis.Open(source.get(), callbacks); code != 0) return OpenFailure(code);
  OggVorbis_File* vf = vorbis.get();

  const vorbis_info* info = ov_info(vf, -1);
  if (!info || info->channels < 1 || info->rate <= 0) return "no audio in the file";
  sound.rate = static_cast<int>(info->rate);
  sound.channels = info->channels == 1 ? 1 : 2;
  sound.samples.clear();

  // The length from the last page is only a hint: a damaged file could claim anything.
  constexpr ogg_int64_t kReserveLimit = ogg_int64_t{1} << 24;
  if (const ogg_int64_t total = ov_pcm_total(vf, -1); total > 0)
    sound.samples.reserve(static_cast<std::size_t>(std::min(total, kReserveLimit)) *
                          static_cast<std::size_t>(sound.channels));

  for (;;) {
    const long frames = DecodeBlock(vf, sound.channels, sound.samples);
    if (frames == 0) break;
    if (frames == OV_HOLE) return "damaged audio data (a gap in the stream)";
    if (frames < 0) return "damaged audio data";
  }
  return {};
}

std::string OpenOggStream(const std::string& fsPath, SoundData& sound) {
  std::vector<std::uint8_t> bytes;
  if (std::string failure = ReadWholeFile(fsPath, bytes); !failure.empty()) return failure;
  return TakeStream(std::move(bytes), true, sound);
}

std::string OpenArrivingOggStream(const std::string& fsPath, SoundData& sound) {
  std::vector<std::uint8_t> bytes;
  if (std::string failure = ReadWholeFile(fsPath, bytes); !failure.empty()) return failure;
  return TakeStream(std::move(bytes), false, sound);
}

std::string CheckFinishedOggStream(const SoundData& arriving, const SoundData& finished) {
  const std::vector<std::uint8_t>& played = arriving.compressed;
  const std::vector<std::uint8_t>& whole = finished.compressed;
  if (whole.size() < played.size() || !std::equal(played.begin(), played.end(), whole.begin()))
    return "the file changed while it arrived";
  if (finished.rate != arriving.rate || finished.channels != arriving.channels)
    return "the file changed while it arrived";
  return {};
}

std::unique_ptr<SoundCursor> NewOggCursor(const SoundData& sound) {
  return std::make_unique<OggCursor>(sound);
}
