#pragma once
// When the sound a record stream hands over was heard. The server's own latency figure passes through
// the library's smoother, which takes a second or more to follow a change, and the sink's latency
// changes as soon as a low-latency stream joins it, as at the start of every capture: its timing
// information is read as it stands instead. Included only from .cpp files.
#include <pulse/stream.h>

#include <optional>

namespace quorvel::PulseHeard {

// With the loop's lock held: seconds since the first frame the stream is about to hand over was heard
// (for a sink's monitor, since the sink played it; below zero when it is yet to play); nothing while
// the stream has no timing information or does not run yet.
std::optional<double> secondsAgo(pa_stream* stream);

}  // namespace quorvel::PulseHeard
