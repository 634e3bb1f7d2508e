#pragma once
// Interruptions that happen when a test sends them, to every stream handed out so far. Streams are
// never finished. For one thread.
#include <vector>

#include "CaptureBar/Series/SeriesInterruptions.h"

namespace quorvel {

class ManualSeriesInterruptions final : public SeriesInterruptions {
 public:
  // Unbounded.
  AsyncStream<SeriesInterruption> events() override;

  // In the order the streams were made.
  void send(SeriesInterruption interruption);
  // How many streams were asked for.
  int followed() const { return static_cast<int>(continuations_.size()); }

 private:
  std::vector<AsyncStream<SeriesInterruption>::Continuation> continuations_;
};

}  // namespace quorvel
