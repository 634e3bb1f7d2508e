#pragma once
// The layout of transcript and screen-text lines.
#include <string>

namespace quorvel::TranscriptLayout {

// The clock stamp of a line: "MM:SS" below an hour, "H:MM:SS" from an hour on, seconds counted down,
// up to 99:59:59; "00:00" for anything that is not a finite number above zero.
std::string clock(double seconds);

}  // namespace quorvel::TranscriptLayout
