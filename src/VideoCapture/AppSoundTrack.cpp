/*
 * Walks the streams in file order, reading just their types and stored names.
 */
#include "VideoCapture/AppSoundTrack.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include "MovieFiles/StoredTrackName.h"
#include "VideoRecorderModel/VideoSound.h"

namespace quorvel {

std::optional<int> appSoundTrack(const AVFormatContext& movie) {
  for (unsigned int index = 0; index < movie.nb_streams; ++index) {
    const AVStream& stream = *movie.streams[index];
    if (stream.codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    // The index counts streams of every type: video at 0 and app sound at 1 give 1.
    if (storedTrackName(stream) != VideoMicrophone::trackName) return static_cast<int>(index);
  }
  return std::nullopt;
}

}  // namespace quorvel
