#pragma once
// Where a capture's samples go when the caller wants them instead of a file. All calls but prepare()
// come on the writer thread, one at a time; prepare() comes first, finish() last and exactly once.
#include <cstdint>
#include <string>
#include <vector>

#include "MediaModel/TimelineMark.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class CaptureSampleSink {
 public:
  virtual ~CaptureSampleSink() = default;

  // The format of everything that follows. A refusal (a plain sentence) fails the start.
  virtual Expected<void, std::string> prepare(std::int64_t channelCount, double sampleRate) = 0;
  // Interleaved frames, in order and without gaps; the pointer is valid during the call only. A refusal
  // stops the capture.
  virtual Expected<void, std::string> write(const float* samples, std::int64_t frameCount,
                                            std::int64_t channelCount) = 0;
  // Newly kept timing marks, in order, each once; they follow the samples they describe.
  virtual void addMarks(const std::vector<TimelineMark>& marks) = 0;
  virtual void finish() = 0;
};

}  // namespace quorvel
