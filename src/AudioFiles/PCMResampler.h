#pragma once
// Converts sound in memory to another sample rate with a band-limited filter of high quality.
#include "AudioFiles/AudioFileError.h"
#include "AudioFiles/PCMAudio.h"
#include "QuorvelCore/Expected.h"

namespace quorvel::PCMResampler {

// The same sound at `targetRate`; a partial last frame is dropped.
Expected<PCMAudio, AudioFileError> resample(const PCMAudio& audio, double targetRate);

}  // namespace quorvel::PCMResampler
