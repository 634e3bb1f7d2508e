#pragma once
// The five services a recording model is made with, as the composition's parts maker makes them for
// the application.
#include <memory>

#include "Recording/MicrophoneAccess.h"
#include "Recording/RecordingSettings.h"
#include "Recording/ScreenRecordingReading.h"
#include "VideoRecorderModel/VideoRecordingEngineProtocol.h"

namespace quorvel {

struct RecorderParts {
  std::shared_ptr<VideoRecordingEngineProtocol> engine;
  std::shared_ptr<WindowChoosing> chooser;
  std::shared_ptr<RecordingSettings> settings;
  std::shared_ptr<MicrophoneAccess> microphone;
  std::shared_ptr<ScreenRecordingReading> screenRecording;
};

}  // namespace quorvel
