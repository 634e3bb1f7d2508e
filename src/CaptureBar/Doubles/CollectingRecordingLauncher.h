#pragma once
// Keeps every recording handed over, in order; no recording starts. Lives on the main executor.
#include <vector>

#include "CaptureBar/Bar/RecordingLaunching.h"

namespace quorvel {

class CollectingRecordingLauncher final : public RecordingLaunching {
 public:
  Task<void> launch(RecordingIntent intent) override;

  const std::vector<RecordingIntent>& intents() const { return intents_; }

 private:
  std::vector<RecordingIntent> intents_;
};

}  // namespace quorvel
