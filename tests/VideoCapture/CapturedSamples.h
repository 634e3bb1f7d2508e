#pragma once
// Captured pictures and sound blocks as the back ends hand them to the movie writer, made up by the
// tests: BGRA pictures of noise or of one colour, and float sound of a tone or of silence.
#include <cstdint>
#include <memory>

#include "VideoCapture/PixelBufferPicture.h"
#include "VideoCapture/SoundSampleBuffer.h"

namespace quorvel::testing {

// Noise is a normal picture to the detector; one colour is a uniform one.
std::shared_ptr<const PixelBufferPicture> noisePicture(int width, int height, unsigned seed);
std::shared_ptr<const PixelBufferPicture> colourPicture(int width, int height, std::uint8_t blue, std::uint8_t green,
                                                        std::uint8_t red);

// A tone of `frequency` Hz at `level` (0 for silence) in every channel.
std::shared_ptr<const SoundSampleBuffer> toneBlock(std::int64_t nanoseconds, std::int64_t frames, int channels,
                                                   double rate, double frequency, float level);

}  // namespace quorvel::testing
