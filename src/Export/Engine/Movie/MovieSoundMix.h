#pragma once
// The sound of an exported movie: the recording's sound track and, at its gain, its microphone track,
// each decoded, resampled to 48 kHz stereo float (a mono track at its level in both channels) and
// placed on the export's time line to the sample (sound before the stretch is cut, a track that begins
// later is preceded by silence), then mixed as sound + gain × microphone, kept within full scale by a
// limiter that leaves a sum that fits alone, and handed out in the encoder's frames, never past the
// stretch's end. The same recording read from the same place gives the same frames, so an encoder
// given them makes the same sound each time.
// One thread at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Export/Engine/Movie/MixCeilings.h"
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

  // An AAC encoder of the export's sound, opened; the caller frees it. `globalHeader` for a container
  // that wants the stream's set-up apart from its packets.
  static Expected<AVCodecContext*, ExportError> openEncoder(bool globalHeader);
  // Frees an encoder (none is fine). One not drained to its end still holds frames for its look-ahead
  // and warns of them as it closes: they are given up quietly first.
  static void closeEncoder(AVCodecContext*& encoder);

  // `encoder`: the opened AAC encoder whose frames are made; `lowered`: where the limiter keeps the mix
  // lower than its ceiling. sourceUnreadable when a track cannot be decoded.
  static Expected<std::unique_ptr<MovieSoundMix>, ExportError> open(AVFormatContext* input, std::vector<Track> tracks,
                                                                    const ExportTime& first, std::int64_t totalSamples,
                                                                    AVCodecContext* encoder, MixCeilings lowered);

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
