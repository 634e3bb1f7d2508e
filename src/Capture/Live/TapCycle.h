#pragma once
// One IO cycle of a live capture, driven by the clock stream's deliveries: the tap streams' waiting
// samples mixed into one interleaved buffer, stamped with the clock's sample time and the host time
// its first frame was heard, and handed to the real-time input. The tap streams are kept a reserve
// behind the clock, so the host time is the first sounding stream's own when it tells it; a cycle of
// silence goes on from the previous one, and only the first is stamped by the clock, put early enough
// that no stream's sound can lie before its end. Made with all its storage before the clock runs and
// used by the clock's thread alone, so a cycle never allocates, locks or logs.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

class IOContext;
class TapStaging;

class TapCycle {
 public:
  // `reserveFrames`: how far the tap streams are kept behind the clock.
  TapCycle(std::shared_ptr<IOContext> context, std::int64_t channelCount, double sampleRate, std::int64_t maximumFrames,
           std::size_t maximumStreams, std::int64_t reserveFrames);

  // Between cycles. Beyond `maximumStreams` a stream is not heard.
  bool attach(TapStaging& staging);
  void detach(TapStaging& staging);

  // The clock delivered `frames` frames at host time `now`; `latencyValid` tells whether the clock's
  // timing said how long ago (`latencySeconds`) the first of them was heard.
  void run(std::int64_t frames, bool latencyValid, double latencySeconds, std::uint64_t now) noexcept;
  // Whether a stream being heard has fewer than `frames` frames waiting.
  bool waitsFor(std::int64_t frames) const;
  // The clock skipped `frames` frames (a hole): the next cycle's sample time moves past them.
  void skip(std::int64_t frames) noexcept;

  double sampleTime() const { return sampleTime_; }

 private:
  struct Heard {
    // Host ticks.
    double at = 0;
    // Whether a stream's own timing tells, or the clock's.
    bool byStream = false;
  };

  // When the first of the next `count` frames was heard, if anything tells.
  std::optional<Heard> heardAt(std::int64_t count, std::optional<double> clockHeard) const;

  std::shared_ptr<IOContext> context_;
  std::int64_t channels_;
  double rate_;
  std::int64_t maximumFrames_;
  std::vector<float> mix_;
  std::vector<TapStaging*> stagings_;
  std::size_t maximumStreams_;
  // Host ticks by which a stamp of the clock's is put before its own time.
  double clockLead_;
  double sampleTime_ = 0;
  // When the frame after the last cycle's was heard.
  std::optional<Heard> nextHeard_;
};

}  // namespace quorvel
