/*
 * Makes pictures and sound blocks in memory for tests. Both picture functions fill a vector of
 * BGRA bytes and pass it to pictureOver(), which wraps it in a view; toneBlock() fills interleaved
 * floats and stamps them with their start time. Equal arguments give equal samples, so a test can
 * repeat its input.
 */
#include "CapturedSamples.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "VideoCapture/HostNanoseconds.h"

namespace quorvel::testing {
namespace {

std::shared_ptr<const PixelBufferPicture> pictureOver(std::shared_ptr<std::vector<std::uint8_t>> bytes, int width,
                                                      int height) {
  PixelBufferView view;
  view.pixelFormat = PixelFormat::bgra;
  view.width = width;
  view.height = height;
  view.planeCount = 1;
  // The view points into the vector, so the picture is handed the shared pointer too. Moving that
  // pointer leaves the vector in place and data() valid. Rows have no padding: 160 pixels take 640
  // bytes.
  view.planes[0] = {bytes->data(), width, height, static_cast<std::int64_t>(width) * 4,
                    static_cast<std::int64_t>(bytes->size())};
  return std::make_shared<PixelBufferPicture>(view, std::move(bytes));
}

}  // namespace

std::shared_ptr<const PixelBufferPicture> noisePicture(int width, int height, unsigned seed) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width) * height * 4);
  std::mt19937 random(seed);
  // Every fourth byte is alpha and stays 255, without drawing a random number.
  for (std::size_t index = 0; index < bytes->size(); ++index) {
    (*bytes)[index] = index % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
  }
  return pictureOver(std::move(bytes), width, height);
}

std::shared_ptr<const PixelBufferPicture> colourPicture(int width, int height, std::uint8_t blue, std::uint8_t green,
                                                        std::uint8_t red) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t index = 0; index < bytes->size(); index += 4) {
    (*bytes)[index] = blue;
    (*bytes)[index + 1] = green;
    (*bytes)[index + 2] = red;
    (*bytes)[index + 3] = 255;
  }
  return pictureOver(std::move(bytes), width, height);
}

std::shared_ptr<const SoundSampleBuffer> toneBlock(std::int64_t nanoseconds, std::int64_t frames, int channels,
                                                   double rate, double frequency, float level) {
  std::vector<float> samples(static_cast<std::size_t>(frames * channels));
  // The phase counts from time zero, not from the block's start, so blocks that follow each other
  // join without a jump. At 48 kHz a block at 500,000,000 ns begins at frame 24,000.
  const double firstFrame = secondsOfNanoseconds(nanoseconds) * rate;
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    const double phase = 2 * std::numbers::pi * frequency * (firstFrame + static_cast<double>(frame)) / rate;
    const auto value = static_cast<float>(level * std::sin(phase));
    for (int channel = 0; channel < channels; ++channel)
      samples[static_cast<std::size_t>(frame * channels + channel)] = value;
  }
  return std::make_shared<SoundSampleBuffer>(
      SoundSampleBuffer::float32(samples, channels, rate, captureTimeOfNanoseconds(nanoseconds)));
}

}  // namespace quorvel::testing
