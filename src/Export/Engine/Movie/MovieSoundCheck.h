#pragma once
// Before a movie's sound is written: mixes the recording's tracks as the export will, encodes them as
// it will and decodes them back, and finds the stretches whose sound would come out over the limit
// (`EncodedPeakFinder`). Where one does, the mix is made again with those stretches lowered, until none
// does: as the mix and the encoder give the same sound for the same frames each time, the movie's sound
// then stays under the limit too, and the rest of the mix is as it was. Reads only the sound tracks.
// Runs in turns; one thread at a time.
#include <cstdint>
#include <memory>
#include <vector>

#include "Export/Engine/Movie/MixCeilings.h"
#include "Export/Engine/Movie/MovieSoundMix.h"
#include "Export/Values/ExportError.h"
#include "Export/Values/ExportTime.h"
#include "QuorvelCore/Expected.h"

struct AVFormatContext;

namespace quorvel {

class MovieSoundCheck {
 public:
  // Where the movie reads from: `input` is sought on `seekStream` to `seekTicks` as the movie's own
  // reading is, so that both read the same packets. The rest as MovieSoundMix takes them; `globalHeader`
  // as the movie's encoder has it.
  struct Reading {
    AVFormatContext* input = nullptr;
    int seekStream = -1;
    std::int64_t seekTicks = 0;
    std::vector<MovieSoundMix::Track> tracks;
    ExportTime first;
    std::int64_t totalSamples = 0;
    bool globalHeader = false;
  };

  // The first pass begins with the first turn.
  explicit MovieSoundCheck(Reading reading);
  MovieSoundCheck(const MovieSoundCheck&) = delete;
  MovieSoundCheck& operator=(const MovieSoundCheck&) = delete;
  // Leaves the input reading every track as before.
  ~MovieSoundCheck();

  // Reads up to `packets` packets; true once the lowered stretches are known.
  Expected<bool, ExportError> turn(int packets);
  const Reading& reading() const { return reading_; }
  // What the movie's mix lowers.
  const MixCeilings& lowered() const { return lowered_; }

 private:
  struct Pass;

  Expected<void, ExportError> beginPass();
  // Ends the pass; true when it found nothing over the limit or no more passes are made.
  Expected<bool, ExportError> endPass();

  Reading reading_;
  MixCeilings lowered_;
  std::unique_ptr<Pass> pass_;
  int passes_ = 0;
  // How each track of the input was read before, to read only the mixed ones meanwhile.
  std::vector<int> discards_;
};

}  // namespace quorvel
