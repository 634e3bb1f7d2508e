#pragma once
// Which pictures of one part of a series are read for their text.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel::SeriesTextSampling {

// `times` are the offsets of all pictures of the series, rising. The part's pictures are those from
// the first offset in [partStart, partEnd) on, up to the last before partEnd. A part of at most
// `readWholeUpTo` pictures, or any part when `slotSeconds` is not greater than 0, is read whole.
// Otherwise each slot of `slotSeconds` from partStart contributes the latest picture at or before its
// end (a slot without a picture of its own contributes nothing), and the part's last picture is
// always read. Gives indices into `times`, rising, without repeats; the work is bounded by the
// number of the part's pictures, whatever the slot length or the part's start.
std::vector<std::size_t> picks(const std::vector<double>& times, double partStart, double partEnd, double slotSeconds,
                               std::int64_t readWholeUpTo);

}  // namespace quorvel::SeriesTextSampling
