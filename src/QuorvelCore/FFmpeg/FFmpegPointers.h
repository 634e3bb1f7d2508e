#pragma once
// Owners of FFmpeg's objects, each let go through the call FFmpeg gives for its kind, so that no early
// return leaks one. A format context held here is a muxer's: a demuxer's is closed by FFmpegInput.
#include <memory>

struct AVAudioFifo;
struct AVBufferRef;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace quorvel {

struct FFmpegRelease {
  void operator()(AVAudioFifo* fifo) const noexcept;
  void operator()(AVBufferRef* buffer) const noexcept;
  void operator()(AVCodecContext* codec) const noexcept;
  void operator()(AVFormatContext* muxer) const noexcept;
  void operator()(AVFrame* frame) const noexcept;
  void operator()(AVPacket* packet) const noexcept;
  void operator()(SwrContext* resampler) const noexcept;
  void operator()(SwsContext* scaler) const noexcept;
};

// Frames and buffers are reference-counted: dropping one releases this reference.
using FrameReference = std::unique_ptr<AVFrame, FFmpegRelease>;
using BufferReference = std::unique_ptr<AVBufferRef, FFmpegRelease>;
using OwnedPacket = std::unique_ptr<AVPacket, FFmpegRelease>;
using OwnedCodecContext = std::unique_ptr<AVCodecContext, FFmpegRelease>;
using OwnedMuxer = std::unique_ptr<AVFormatContext, FFmpegRelease>;
using OwnedResampler = std::unique_ptr<SwrContext, FFmpegRelease>;
using OwnedScaler = std::unique_ptr<SwsContext, FFmpegRelease>;
using OwnedSampleFifo = std::unique_ptr<AVAudioFifo, FFmpegRelease>;

}  // namespace quorvel
