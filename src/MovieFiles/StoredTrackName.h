#pragma once
// The name a movie keeps for one of its tracks, by which readers tell the microphone's sound from the
// computer's. The QuickTime muxer stores it twice: as the track's user-data name, which players show,
// and as its handler name, which is the one FFmpeg reads back. A track written without a name reads
// back the muxer's generic handler name ("SoundHandler", "VideoHandler").
#include <optional>
#include <string>
#include <string_view>

struct AVStream;

namespace quorvel {

// Absent when the track carries no name at all.
std::optional<std::string> storedTrackName(const AVStream& stream);
// Names a stream of a movie being written; before its header is written.
void storeTrackName(AVStream& stream, std::string_view name);

}  // namespace quorvel
