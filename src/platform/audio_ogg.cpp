#include "audio_ogg.h"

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
  int Open(std::FILE* source) {
    const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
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

}  // namespace

std::string DecodeOggFile(const std::string& fsPath, SoundData& sound) {
  FilePtr source(std::fopen(fsPath.c_str(), "rb"));
  if (!source) return std::strerror(errno);

  VorbisFile vorbis;
  if (const int code = vorbis.Open(source.get()); code != 0) return OpenFailure(code);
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
    float** pcm = nullptr;
    int link = 0;
    const long frames = ov_read_float(vf, &pcm, 4096, &link);
    if (frames == 0) break;
    if (frames == OV_HOLE) return "damaged audio data (a gap in the stream)";
    if (frames < 0) return "damaged audio data";
    // A chained file may change its channel count from one link to the next.
    const vorbis_info* linkInfo = ov_info(vf, link);
    const int linkChannels = linkInfo ? linkInfo->channels : info->channels;
    const float* left = pcm[0];
    const float* right = pcm[RightChannel(linkChannels)];
    for (long i = 0; i < frames; ++i) {
      if (sound.channels == 1) {
        sound.samples.push_back(ToSample(0.5f * (left[i] + right[i])));
      } else {
        sound.samples.push_back(ToSample(left[i]));
        sound.samples.push_back(ToSample(right[i]));
      }
    }
  }
  return {};
}
