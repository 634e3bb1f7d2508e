#pragma once
// Tells running series that the computer is about to sleep or that the session was switched away,
// as systemd-logind announces it on the system bus. One thread listens for every stream handed out;
// only signals sent by logind's own bus name are heard, so another client cannot end a series by
// forging one. Our session is the one logind names for this process, else the user's display
// session. Without a system bus or logind the streams stay silent, and one line is logged.
//
// Streams never finish while the service lives; its end finishes those still open.
#include <memory>

#include "CaptureBar/Series/SeriesInterruptions.h"

namespace quorvel {

class LiveSeriesInterruptions final : public SeriesInterruptions {
 public:
  // Asks the bus for the signals before it returns, so no announcement after that is missed.
  LiveSeriesInterruptions();
  ~LiveSeriesInterruptions() override;
  LiveSeriesInterruptions(const LiveSeriesInterruptions&) = delete;
  LiveSeriesInterruptions& operator=(const LiveSeriesInterruptions&) = delete;

  AsyncStream<SeriesInterruption> events() override;

 private:
  struct Listeners;
  class BusListener;

  std::shared_ptr<Listeners> listeners_;
  std::unique_ptr<BusListener> bus_;
};

}  // namespace quorvel
