#pragma once
// FFmpeg frames seen as pixel views: their format as a four-character code, their planes bounded by
// the buffers that hold them, their colour fields as tags.
#include <cstdint>
#include <optional>

#include "VideoAnalysis/PixelBufferView.h"

struct AVFrame;

namespace quorvel::FramePixels {

// BGRA, NV12 (video or full range by the frame's range) and P010LE; absent for any other format and
// for frames whose planes lie outside their buffers.
std::optional<PixelBufferView> view(AVFrame& frame);
// The FFmpeg pixel format (an AVPixelFormat) of a four-character code; absent for codes it has none for.
std::optional<int> ffmpegFormat(std::uint32_t pixelFormat);

}  // namespace quorvel::FramePixels
