#pragma once
// Recordings made by the export tests with the FFmpeg libraries: a video track whose pictures carry
// their own index as eight black or white bars (readable after lossy coding and scaling), and sine
// tones on audio tracks named through the shared track-name helper.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Understanding/Pictures/PixelImage.h"

struct AVFrame;

namespace quorvel::testing {

// `intra` codes every picture on its own, so that the stamps can be set at will.
enum class ExportTestVideo { none, intra, h264 };

struct ExportTestTone {
  std::optional<std::string> name;
  double frequency = 440;
  // Peak, 0 to 1.
  double amplitude = 0.2;
  // The same tone in every channel.
  int channels = 1;
  // Sharp clicks this many seconds apart, the first after half that, in place of the tone: each a
  // burst of noise that begins at its peak and dies away within a few milliseconds, as a mouse button's.
  std::optional<double> clickSeconds = std::nullopt;
};

// The colour tags of the pictures: none (as older recordings), the matrix and range the recorder tags,
// those with BT.601's primaries too, BT.709's throughout at limited or at full range (as a movie made
// elsewhere), or full range alone.
enum class ExportTestColourTags { none, recorder, withPrimaries, bt709, bt709FullRange, fullRange };

struct ExportTestMovie {
  int width = 64;
  int height = 48;
  int frameCount = 30;
  int framesPerSecond = 30;
  ExportTestVideo video = ExportTestVideo::h264;
  // Presentation and decoding timestamps per frame in ticks of 1/framesPerSecond; frame k at k when
  // empty.
  std::vector<std::pair<std::int64_t, std::int64_t>> stamps;
  // The display matrix's turn in degrees.
  int rotation = 0;
  int keyInterval = 10;
  std::vector<ExportTestTone> tones;
  // Seconds of each tone; the pictures' length when none.
  std::optional<double> soundSeconds;
  // The sample rate of the tones.
  int sampleRate = 44100;
  // Paints picture `index` into a YUV 4:2:0 frame in place of the index bars, when set.
  std::function<void(AVFrame*, int)> paint;
  // The coder's constant rate factor.
  int quality = 12;
  ExportTestColourTags colourTags = ExportTestColourTags::recorder;
  // As the recorder writes its movies: fragments of about a second behind an empty movie header.
  bool fragmented = false;
};

// Fails the running test when the movie cannot be written.
void writeExportTestMovie(const std::filesystem::path& path, const ExportTestMovie& movie);

// The index a picture carries; -1 when its bars cannot be read.
int pictureIndex(const PixelImage& picture);

}  // namespace quorvel::testing
