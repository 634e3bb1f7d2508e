#pragma once
// Pictures the movie writer keeps beyond the capture's hold on them: a copy of a captured picture into
// a frame of its own, and a second reference to a frame already held.
#include "VideoAnalysis/PixelBufferView.h"
#include "VideoMark/FramePixels.h"

struct AVFrame;

namespace quorvel {

// Null for a format FFmpeg has no frame for, planes that do not hold the picture, or no memory.
FrameReference copiedFrame(const PixelBufferView& picture);
// Null when no memory is left.
FrameReference sharedFrame(const AVFrame& frame);

}  // namespace quorvel
