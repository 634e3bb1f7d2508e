#include "AudioHardware/Live/PulseHeard.h"

#include <pulse/timeval.h>

namespace quorvel::PulseHeard {

// The stream's position heard now is where the server had written when the timing was taken, plus
// what the device still held and the time the figures took to come, less how far ahead a monitored sink
// renders, plus the time since; the frame about to be read lies behind it by the distance between.
std::optional<double> secondsAgo(pa_stream* stream) {
  const pa_timing_info* timing = pa_stream_get_timing_info(stream);
  const pa_sample_spec* format = pa_stream_get_sample_spec(stream);
  // Until the server says the stream runs, its figures stand still and the time since them tells nothing.
  if (timing == nullptr || format == nullptr || timing->write_index_corrupt != 0 || timing->read_index_corrupt != 0 ||
      timing->playing == 0) {
    return std::nullopt;
  }
  const auto bytesPerSecond = static_cast<double>(pa_bytes_per_second(format));
  if (bytesPerSecond <= 0) return std::nullopt;
  timeval now{};
  pa_gettimeofday(&now);
  const double since = static_cast<double>(now.tv_sec - timing->timestamp.tv_sec) +
                       static_cast<double>(now.tv_usec - timing->timestamp.tv_usec) / PA_USEC_PER_SEC;
  const double delays = (static_cast<double>(timing->transport_usec) + static_cast<double>(timing->source_usec) -
                         static_cast<double>(timing->sink_usec)) /
                        PA_USEC_PER_SEC;
  const double heardNow = static_cast<double>(timing->write_index) / bytesPerSecond + delays + since;
  return heardNow - static_cast<double>(timing->read_index) / bytesPerSecond;
}

}  // namespace quorvel::PulseHeard
