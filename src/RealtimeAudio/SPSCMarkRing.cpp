/*
 * Sets up the mark ring and holds its calls that are not inline: building a mark from an input
 * stamp, reading into a vector and counting waiting marks. The stamped write fills gaps in the
 * stamp, then leaves storing or refusing to the plain write. Head and tail only count up; their
 * difference is the number of marks waiting.
 */
#include "RealtimeAudio/SPSCMarkRing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "MediaModel/HostTicks.h"
#include "RealtimeAudio/RingCapacity.h"

namespace quorvel {
namespace {

// A request of 5 gives 8. The limit is divided by the mark's size, since multiplying the capacity
// could wrap.
std::uint64_t checkedCapacity(std::int64_t request) {
  const std::uint64_t capacity = ringCapacity(request, 2);
  if (capacity > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(TimelineMark)) {
    throw std::length_error("mark ring too large");
  }
  return capacity;
}

}  // namespace

SPSCMarkRing::SPSCMarkRing(std::int64_t capacity)
    : capacity_(static_cast<std::int64_t>(checkedCapacity(capacity))),
      indexMask_(static_cast<std::uint64_t>(capacity_) - 1),
      storage_(new Mark[static_cast<std::size_t>(capacity_)]()),
      head_(counters_.cell(0), 0),
      tail_(counters_.cell(1), 0),
      dropped_(counters_.cell(2), 0),
      fallbacks_(counters_.cell(3), 0) {}

SPSCMarkRing::Mark SPSCMarkRing::write(const InputTimeStamp& inputTime, std::int64_t fileFrame, std::int64_t frameCount,
                                       std::uint32_t flags) noexcept {
  Mark mark{.fileFrame = fileFrame, .flags = flags & Flag::carried};
  if ((inputTime.flags & InputTimeStamp::hostTimeValid) != 0) {
    mark.hostTime = inputTime.hostTime;
    mark.flags |= Flag::hostTimeValid;
  } else {
    mark.hostTime = HostTicks::now();
    mark.flags |= Flag::hostTimeFallback;
    fallbacks_.fetchAddRelaxed(1);
  }
  // A NaN or infinite time would otherwise spread into the times predicted for later cycles.
  if ((inputTime.flags & InputTimeStamp::sampleTimeValid) != 0 && std::isfinite(inputTime.sampleTime)) {
    mark.sampleTime = inputTime.sampleTime;
    mark.flags |= Flag::sampleTimeValid;
  } else {
    // Without sampleTimeValid the reader can tell that this time is a prediction, or 0 when no
    // cycle came before.
    mark.sampleTime = producer_.hasNextSampleTime ? producer_.nextSampleTime : 0;
  }
  // Updated even if the ring then refuses the mark, so the prediction keeps pace: 1000 plus 480
  // frames gives 1480.
  producer_.nextSampleTime = mark.sampleTime + static_cast<double>(std::max<std::int64_t>(frameCount, 0));
  producer_.hasNextSampleTime = true;
  mark.frameCount = static_cast<std::uint32_t>(std::max<std::int64_t>(frameCount, 0));
  write(mark.hostTime, mark.sampleTime, mark.fileFrame, mark.frameCount, mark.flags);
  return mark;
}

std::vector<SPSCMarkRing::Mark> SPSCMarkRing::read(std::int64_t maxCount) {
  // Only the consumer removes marks, so those counted here are still there for the read that
  // follows.
  std::vector<Mark> marks(static_cast<std::size_t>(std::clamp<std::int64_t>(maxCount, 0, availableMarks())));
  marks.resize(static_cast<std::size_t>(read(marks.data(), static_cast<std::int64_t>(marks.size()))));
  return marks;
}

std::int64_t SPSCMarkRing::availableMarks() const noexcept {
  // Tail is loaded first: head never falls behind a tail seen earlier, so the difference cannot be
  // negative.
  const std::uint64_t tail = tail_.loadAcquire();
  return static_cast<std::int64_t>(head_.loadAcquire() - tail);
}

}  // namespace quorvel
