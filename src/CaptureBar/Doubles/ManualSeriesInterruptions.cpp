/*
 * Keeps the sending end of each stream it hands out, and send() goes through them all. A stream
 * made after a send does not receive that interruption.
 */
#include "CaptureBar/Doubles/ManualSeriesInterruptions.h"

#include <utility>

namespace quorvel {

AsyncStream<SeriesInterruption> ManualSeriesInterruptions::events() {
  auto [events, continuation] = AsyncStream<SeriesInterruption>::make(StreamBuffering::unbounded());
  continuations_.push_back(std::move(continuation));
  return std::move(events);
}

void ManualSeriesInterruptions::send(SeriesInterruption interruption) {
  for (const auto& continuation : continuations_) continuation.yield(interruption);
}

}  // namespace quorvel
