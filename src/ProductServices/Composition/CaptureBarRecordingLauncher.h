#pragma once
// How the capture bar starts a recording: its choice becomes the recording model's request, and the
// recorder is built on the first launch. Main executor only.
#include <memory>

#include "CaptureBar/Bar/RecordingLaunching.h"
#include "Recording/RecordingRequest.h"

namespace quorvel {

class RecorderComposition;

// The bar's choice as the recording model asks for it: the window, area or display, the computer's
// sound and the microphone carried over unchanged.
RecordingRequest recordingRequest(const RecordingIntent& intent);

class CaptureBarRecordingLauncher final : public RecordingLaunching {
 public:
  explicit CaptureBarRecordingLauncher(std::shared_ptr<RecorderComposition> recorder);

  // Returns when the model's start has returned: after the questions, once the engine was asked.
  Task<void> launch(RecordingIntent intent) override;

 private:
  std::shared_ptr<RecorderComposition> recorder_;
};

}  // namespace quorvel
