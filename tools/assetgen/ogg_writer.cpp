/*
 * Encodes finished samples as an Ogg Vorbis file. The data passes through two layers: the Vorbis
 * encoder turns chunks of samples into packets, and the Ogg stream gathers packets into pages,
 * which WritePages puts in the file. The three header packets go first, then the audio, then an
 * empty write that marks the end and brings out the last packets.
 */
#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

#include "files.h"
#include "synth.h"

namespace {

constexpr int kSerialNumber = 0x5a1c0105;
constexpr long kChunkFrames = 1024;

// Without flush only pages that are full enough come out and the rest waits in the stream; with
// flush the remainder is forced into a page even if it is short.
void WritePages(std::FILE* file, ogg_stream_state& stream, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file);
    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file);
  }
}

}  // namespace

void WriteOgg(const std::string& path, const std::vector<std::vector<float>>& channels,
              float quality) {
  const int channelCount = static_cast<int>(channels.size());
  // The first channel sets the length for all of them, so there must be at least one channel and
  // none may be shorter than it.
  const long frames = static_cast<long>(channels[0].size());

  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channelCount, kSampleRate, quality) != 0)
    Fail("vorbis encoder set-up failed for " + path);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", "Zirkulon");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, kSerialNumber);

  MakeParentFolder(path);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) Fail("cannot write " + path);

  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  WritePages(file, stream, true);  // the audio starts on a fresh page

  long done = 0;
  bool finished = false, ended = false;
  // 2500 frames go in as 1024, 1024 and 452. The next round finds nothing left and signals the
  // end, and the packet carrying the end mark stops the loop. One more round without that packet
  // is an error rather than an endless loop.
  while (!finished) {
    const long count = std::min(kChunkFrames, frames - done);
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (int c = 0; c < channelCount; ++c)
        std::copy_n(channels[static_cast<size_t>(c)].data() + done, count, buffer[c]);
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      done += count;
    } else if (!ended) {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
      ended = true;
    } else {
      Fail("vorbis encoder did not finish " + path);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // No packet is taken here, because the bitrate manager collects the block and hands the
      // packets out below.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        WritePages(file, stream, false);
        if (packet.e_o_s) finished = true;
      }
    }
  }
  WritePages(file, stream, true);

  // The encoder state refers to the info structure, so info is cleared last, and the block goes
  // before the state it was set up from.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // Closing writes out what is still buffered, so a full disk may show up only here.
  if (std::fclose(file) != 0) Fail("cannot write " + path);
}
