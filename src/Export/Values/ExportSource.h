#pragma once
// What the export window knows of one opened recording: its file, picture size, frame times with the
// cut points offered for trimming, nominal frame rate and which sound tracks it has.
#include <filesystem>
#include <string_view>

#include "Export/Values/ExportFrames.h"
#include "Export/Values/ExportPixelSize.h"

namespace quorvel {

struct ExportSource {
  // The name by which a recording marks its microphone track.
  static constexpr std::string_view microphoneTrackName = "Microphone";

  std::filesystem::path url;
  // As displayed, after the track's orientation.
  ExportPixelSize pixelSize;
  ExportFrames frames;
  // The boundaries trimming works on: `frames` with points added in long gaps.
  ExportFrames cuts;
  double framesPerSecond = 0;
  // A sound track other than the microphone's.
  bool hasSound = false;
  bool hasMicrophone = false;

  ExportSource(std::filesystem::path url, ExportPixelSize pixelSize, ExportFrames frames, double framesPerSecond,
               bool hasSound, bool hasMicrophone);

  // From the first frame to the end of the last one, in seconds.
  double duration() const { return frames.duration(); }

  bool operator==(const ExportSource&) const = default;
};

}  // namespace quorvel
