#pragma once
// Between a stream's timestamps (ticks of its time base) and export times, exactly: products are
// formed in 128 bits, so forged time bases and timestamps never wrap. For the engine's FFmpeg code.
extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <optional>

#include "Export/Values/ExportTime.h"

namespace quorvel::ExportMediaTime {

// None when the time base cannot be a timescale or the time leaves the 64-bit range.
std::optional<ExportTime> fromStream(std::int64_t timestamp, AVRational timeBase);
// The sign of (timestamp - time).
int compare(std::int64_t timestamp, AVRational timeBase, const ExportTime& time);
// The stream's last timestamp at or before `time`, held in the 64-bit range.
std::int64_t toStream(const ExportTime& time, AVRational timeBase);

}  // namespace quorvel::ExportMediaTime
