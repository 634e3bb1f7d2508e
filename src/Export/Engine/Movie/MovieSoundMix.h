#pragma once
// The sound of an exported movie: the recording's sound track and, at its gain, its microphone track,
// each decoded, resampled to 48 kHz stereo float (a mono track at its level in both channels) and
// placed on the export's time line to the sample (sound before the stretch is cut, a track that begins
// later is preceded by silence), then mixed as sound + gain × microphone, kept within full scale by a
// limiter that leaves a sum that fits alone, and handed out in the encoder's frames, never past the
// stretch's end.
// One thread at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Export/Values/ExportError.h"
#include "Export/Values/ExportTime.h"
#include "QuorvelCore/Expected.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace quorvel {

class MovieSoundMix {
 public:
  struct Track {
    int stream = -1;
    float gain = 1;
  };
  using Encode = std::function<Expected<void, ExportError>(AVFrame*)>;

  // `encoder`: the opened AAC encoder whose frames are made. sourceUnreadable when a track cannot be
  // decoded.
  static Expected<std::unique_ptr<MovieSoundMix>, ExportError> open(AVFormatContext* input, std::vector<Track> tracks,
                                                                    const ExportTime& first, std::int64_t totalSamples,
                                                                    AVCodecContext* encoder);

  MovieSoundMix(const MovieSoundMix&) = delete;
  MovieSoundMix& operator=(const MovieSoundMix&) = delete;
  ~MovieSoundMix();

  bool reads(int stream) const;
  // Decodes one packet of a track; none ends the track.
  Expected<void, ExportError> take(int stream, const AVPacket* packet);
  // Ends every track.
  Expected<void, ExportError> finish();
  // Every track has ended or reached the stretch's end.
  bool isComplete() const;
  // Mixes what every track has reached and encodes it in whole frames; `atEnd` also the rest.
  Expected<void, ExportError> mix(bool atEnd, const Encode& encode);

 private:
  struct State;
  explicit MovieSoundMix(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace quorvel
