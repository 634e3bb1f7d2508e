#include "MovieFiles/MovieColourTags.h"

#include <fcntl.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "AudioFiles/FFmpegInput.h"
#include "MovieFiles/MovieContainer.h"
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"
#include "QuorvelCore/Files/FileDescriptor.h"

namespace quorvel {
namespace {

std::optional<int> colourTagged(int value, int untagged) {
  return value == untagged ? std::nullopt : std::optional<int>(value);
}

}  // namespace

std::optional<MovieColourTags> readMovieColourTags(int descriptor) {
  // A second descriptor of the same open file, which the input reads at offsets of its own.
  FileDescriptor file(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
  if (!file.isOpen()) return std::nullopt;
  const auto input = FFmpegInput::open(std::move(file), MovieContainer::formats, FFmpegInput::Streams::asDeclared);
  if (!input) return std::nullopt;
  AVFormatContext* format = input->format();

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
