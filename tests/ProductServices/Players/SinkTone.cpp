/*
 * Records the null sink's monitor on a background thread and reduces each tenth of a second to one
 * frequency's strength, appended under a lock to a list that the test's thread copies out.
 */
#include "Players/SinkTone.h"

#include <gtest/gtest.h>
#include <pulse/simple.h>

#include <complex>
#include <cstdint>
#include <numbers>

#include "EventLoopWaits.h"

namespace quorvel::testing {

SinkTone::SinkTone(double frequency) : frequency_(frequency) {
  const pa_sample_spec samples{PA_SAMPLE_FLOAT32LE, rate, 1};
  // A fragment is 4800 floats, 19200 bytes, so a read can finish every tenth; -1 leaves the other
  // sizes to the server.
  const pa_buffer_attr buffering{static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                 static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                 static_cast<std::uint32_t>(tenth * sizeof(float))};
  int error = 0;
  stream_ = pa_simple_new(nullptr, "Quorvel tests", PA_STREAM_RECORD, "quorvel_null.monitor", "sink tone", &samples,
                          nullptr, &buffering, &error);
  if (!stream_) {
    ADD_FAILURE() << "the null sink's monitor cannot be read: " << error;
    return;
  }
  reader_ = std::thread([this] { read(); });
}

SinkTone::~SinkTone() {
  stop_ = true;
  // The reader uses the stream until it sees the flag, so it must be joined before the stream is
  // freed.
  if (reader_.joinable()) reader_.join();
  if (stream_) pa_simple_free(stream_);
}

std::vector<double> SinkTone::peaks() const {
  const std::lock_guard guard(lock_);
  return peaks_;
}

std::vector<double> SinkTone::peaksFrom(std::size_t from) const {
  if (!processEventsUntil([&] { return peaks().size() > from + 4; })) return {};
  const std::vector<double> all = peaks();
  return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

void SinkTone::read() {
  std::vector<float> samples(tenth);
  while (!stop_) {
    int error = 0;
    if (pa_simple_read(stream_, samples.data(), samples.size() * sizeof(float), &error) < 0) return;
    std::complex<double> sum;
    for (std::size_t index = 0; index < samples.size(); ++index) {
      // At 1250 Hz the factor makes 125 whole turns in 4800 samples, so a steady offset cancels
      // out.
      sum += static_cast<double>(samples[index]) *
             std::polar(1.0, -2 * std::numbers::pi * frequency_ * static_cast<double>(index) / rate);
    }
    const std::lock_guard guard(lock_);
    // The magnitude ignores phase, and doubling restores the amplitude: a 0.4 sine gives about
    // 0.4.
    peaks_.push_back(2 * std::abs(sum) / static_cast<double>(samples.size()));
  }
}

}  // namespace quorvel::testing
