#pragma once
// What this machine's video encoders can do, once found out.
#include "VideoRecorderModel/VideoFormat.h"

namespace quorvel {

struct VideoCapabilities {
  bool hevcHardwareEncoder = false;
  // False until the encoders were asked.
  bool isKnown = false;

  static constexpr VideoCapabilities notAsked() { return {}; }
  constexpr VideoCodec defaultCodec() const { return hevcHardwareEncoder ? VideoCodec::hevc : VideoCodec::h264; }

  bool operator==(const VideoCapabilities&) const = default;
};

}  // namespace quorvel
