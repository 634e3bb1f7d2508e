/*
 * Appends each recording intent to a list and completes without awaiting anything.
 */
#include "CaptureBar/Doubles/CollectingRecordingLauncher.h"

#include <utility>

namespace quorvel {

Task<void> CollectingRecordingLauncher::launch(RecordingIntent intent) {
  intents_.push_back(std::move(intent));
  co_return;
}

}  // namespace quorvel
