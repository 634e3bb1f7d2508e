#pragma once
// What this computer's video encoders can do: a hardware HEVC encoder is one that FFmpeg's VA-API
// encoder opens on one of the render nodes. Found out once per process, on first use.
#include "VideoRecorderModel/VideoCapabilities.h"

namespace quorvel::VideoEncoders {

// Any thread.
const VideoCapabilities& current();

}  // namespace quorvel::VideoEncoders
