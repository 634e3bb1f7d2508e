#pragma once
// A sample sink that keeps everything it is handed, and refuses prepare() or a chosen write() on
// request. Safe to read from another thread while a writer feeds it.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Capture/CaptureSampleSink.h"

namespace quorvel {

class CollectingSampleSink final : public CaptureSampleSink {
 public:
  struct Record {
    std::optional<std::int64_t> preparedChannels;
    double preparedRate = 0;
    std::vector<float> samples;
    // Frames of each accepted write, in order.
    std::vector<std::int64_t> writes;
    std::vector<std::int64_t> writeChannels;
    std::vector<TimelineMark> marks;
    std::int64_t markCalls = 0;
    std::int64_t finishCalls = 0;
    // Calls of any kind after finish().
    std::int64_t callsAfterFinish = 0;
  };

  // The sentence prepare() refuses with.
  void refusePrepare(std::string reason);
  // The write call, counted from 0, that is refused with `reason`.
  void refuseWrite(std::int64_t call, std::string reason);

  Expected<void, std::string> prepare(std::int64_t channelCount, double sampleRate) override;
  Expected<void, std::string> write(const float* samples, std::int64_t frameCount, std::int64_t channelCount) override;
  void addMarks(const std::vector<TimelineMark>& marks) override;
  void finish() override;

  Record record() const;

 private:
  mutable std::mutex mutex_;
  Record record_;
  std::optional<std::string> prepareRefusal_;
  std::optional<std::pair<std::int64_t, std::string>> writeRefusal_;
  std::int64_t writeCalls_ = 0;
};

}  // namespace quorvel
