#include "MovieFiles/MovieColourTags.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include "QuorvelCore/FFmpeg/FFmpegPointers.h"

namespace quorvel {
namespace {

constexpr int colourReadBufferBytes = 1 << 16;
// The containers movies are recorded and exported in.
constexpr const char* colourMovieFormats = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";

struct ColourReadPlace {
  int descriptor;
  std::int64_t offset = 0;
};

int colourRead(void* opaque, std::uint8_t* buffer, int size) {
  auto* place = static_cast<ColourReadPlace*>(opaque);
  for (;;) {
    const ssize_t got = ::pread(place->descriptor, buffer, static_cast<std::size_t>(size), place->offset);
    if (got > 0) {
      place->offset += got;
      return static_cast<int>(got);
    }
    if (got == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(errno);
  }
}

std::int64_t colourFileSize(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 ? status.st_size : AVERROR(errno);
}

std::int64_t colourSeek(void* opaque, std::int64_t offset, int whence) {
  auto* place = static_cast<ColourReadPlace*>(opaque);
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return colourFileSize(place->descriptor);
    case SEEK_SET:
      break;
    case SEEK_CUR:
      offset += place->offset;
      break;
    case SEEK_END: {
      const std::int64_t size = colourFileSize(place->descriptor);
      if (size < 0) return size;
      offset += size;
      break;
    }
    default:
      return AVERROR(EINVAL);
  }
  if (offset < 0) return AVERROR(EINVAL);
  place->offset = offset;
  return offset;
}

int colourRefuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

struct ColourIoRelease {
  void operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct ColourInputRelease {
  void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};

std::optional<int> colourTagged(int value, int untagged) {
  return value == untagged ? std::nullopt : std::optional<int>(value);
}

}  // namespace

std::optional<MovieColourTags> readMovieColourTags(int descriptor) {
  ColourReadPlace place{descriptor};
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(colourReadBufferBytes));
  if (buffer == nullptr) return std::nullopt;
  AVIOContext* madeIo = avio_alloc_context(buffer, colourReadBufferBytes, 0, &place, colourRead, nullptr, colourSeek);
  if (madeIo == nullptr) {
    av_free(buffer);
    return std::nullopt;
  }
  const std::unique_ptr<AVIOContext, ColourIoRelease> io(madeIo);
  AVFormatContext* format = avformat_alloc_context();
  if (format == nullptr) return std::nullopt;
  format->pb = io.get();
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->io_open = colourRefuseToOpen;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", colourMovieFormats, 0);
  // On failure avformat_open_input frees the context.
  const int opened = avformat_open_input(&format, nullptr, nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) return std::nullopt;
  const std::unique_ptr<AVFormatContext, ColourInputRelease> input(format);

  const AVStream* video = nullptr;
  for (unsigned index = 0; index < format->nb_streams; ++index) {
    AVStream* stream = format->streams[index];
    const bool picture = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                         (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0;
    if (picture && video == nullptr) {
      video = stream;
    } else {
      stream->discard = AVDISCARD_ALL;
    }
  }
  if (video == nullptr) return std::nullopt;
  const AVCodec* codec = avcodec_find_decoder(video->codecpar->codec_id);
  if (codec == nullptr) return std::nullopt;
  const OwnedCodecContext decoder(avcodec_alloc_context3(codec));
  if (!decoder || avcodec_parameters_to_context(decoder.get(), video->codecpar) < 0) return std::nullopt;
  // One picture is decoded: more threads would only cost their start.
  decoder->thread_count = 1;
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return std::nullopt;

  // The tags that count are the first picture's, which a player reads: the coded stream's headers, or
  // the container's where those say nothing.
  const OwnedPacket packet(av_packet_alloc());
  const FrameReference frame(av_frame_alloc());
  if (!packet || !frame) return std::nullopt;
  bool decoded = false;
  while (!decoded && av_read_frame(format, packet.get()) >= 0) {
    if (packet->stream_index == video->index) {
      decoded = avcodec_send_packet(decoder.get(), packet.get()) >= 0 &&
                avcodec_send_packet(decoder.get(), nullptr) >= 0 &&
                avcodec_receive_frame(decoder.get(), frame.get()) >= 0;
      if (!decoded) return std::nullopt;
    }
    av_packet_unref(packet.get());
  }
  if (!decoded) return std::nullopt;
  return MovieColourTags{colourTagged(frame->colorspace, AVCOL_SPC_UNSPECIFIED),
                         colourTagged(frame->color_range, AVCOL_RANGE_UNSPECIFIED),
                         colourTagged(frame->color_primaries, AVCOL_PRI_UNSPECIFIED)};
}

}  // namespace quorvel
