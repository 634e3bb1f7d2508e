#pragma once
// Movies recorded by the live movie writer from made-up samples, as a capture would deliver them:
// pictures at the frame rate, a tone as the computer's sound in blocks of 1024 frames, and a stereo
// 44.1 kHz microphone in blocks of 10 ms, all on one host clock.
#include <filesystem>
#include <functional>
#include <memory>

#include "VideoEngine/VideoWriterResult.h"
#include "VideoEngine/VideoWriting.h"
#include "VideoRecorderModel/CaptureSamples.h"
#include "VideoRecorderModel/VideoFormat.h"

namespace quorvel::testing {

struct SyntheticRecording {
  double seconds = 3;
  VideoFormat format{VideoCodec::h264, VideoFrameRate::fps30, VideoResolution::native};
  int width = 320;
  int height = 240;
  bool sound = true;
  bool microphone = true;
  double fragmentInterval = 1.0;
  // The picture of a frame; moving noise when not given.
  std::function<std::shared_ptr<const CapturedPicture>(int frame)> picture;
  // The computer's sound at a time in seconds; 0 is silence.
  std::function<float(double seconds)> soundLevel = [](double) { return 0.3f; };
};

// Delivers the samples of `seconds` to a writer on its queue, then leaves it to the caller.
void deliverSamples(VideoWriting& writer, const SyntheticRecording& recording);
// Records a whole movie at `path` with the live encoding, losing no sample to a full queue; fails the
// running test when the movie cannot be made.
VideoWriterResult recordSyntheticMovie(const std::filesystem::path& path, const SyntheticRecording& recording);

}  // namespace quorvel::testing
