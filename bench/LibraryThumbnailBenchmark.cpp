// Library thumbnails of 256 pixels against decoding the whole file they come from:
//   - a 3840 × 2160 PNG, which decodes whole either way, so only the fitting is extra;
//   - a 4000 × 3000 JPEG, which the thumbnail decodes reduced;
//   - a recording's frame at 1 s against decoding the movie up to that frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>

#include <QImage>

#include "MovieFiles/MovieFrameDecoder.h"
#include "PictureFiles/PictureDecoders.h"
#include "ProductServices/Library/LiveLibraryThumbnailer.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "UnderstandingLive/FrameMovie.h"

namespace quorvel {
namespace {

constexpr std::int64_t thumbnailSide = 256;

// Coloured blocks over a light ground with some grain, as photos and screens are neither flat nor noise.
QImage blockPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  // A fixed seed, the width, gives the same grain at every run, so that the files to decode do not
  // change between runs.
  std::mt19937 random(static_cast<unsigned>(width));
  std::uniform_int_distribution<int> grain(0, 12);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // Blocks of 160 × 120 pixels take five colours in diagonal stripes: the pixel at (320, 240)
      // gets 2 + 2 = 4. With that block red is 80 to 92 and blue 178 to 190; over all blocks and
      // grain the channels stay between 78 and 212, so none leaves the range of a byte.
      const int block = (x / 160 + y / 120) % 5;
      row[x] = qRgb(200 - block * 30 + grain(random), 120 + block * 20, 90 + block * 25 - grain(random));
    }
  }
  return picture;
}

struct ThumbnailFiles {
  // The folder must stay the first member: members are initialised in the order of their
  // declaration, and the three paths below are built from it.
  testing::TemporaryFolder folder;
  std::filesystem::path png = folder.path() / "display.png";
  std::filesystem::path jpeg = folder.path() / "photo.jpg";
  std::filesystem::path movie = folder.path() / "recording.mov";

  ThumbnailFiles() {
    blockPicture(3840, 2160).save(QString::fromStdString(png.string()), "PNG");
    blockPicture(4000, 3000).save(QString::fromStdString(jpeg.string()), "JPEG", 90);
    std::vector<MovieFrame> frames;
    const QImage still = blockPicture(1280, 720);
    for (int index = 0; index < 15; ++index) {
      PixelImage image;
      image.width = 1280;
      image.height = 720;
      // Four bytes a pixel leave no padding at the end of a row, so this matches the bytes copied
      // from `still`: 5,120 a row and 3,686,400 a frame.
      image.bytesPerRow = 1280 * 4;
      std::vector<std::uint8_t> bytes(still.constBits(), still.constBits() + still.sizeInBytes());
      // Each frame has one byte inverted, in the top row's pixel of its own number, so that no two
      // of the 15 frames are identical.
      bytes[static_cast<std::size_t>(index) * 4] ^= 0xFF;
      image.bgra = PixelBytes(std::move(bytes));
      // The frames stand at 0 to 1.4 s, a tenth apart, so frame 10 lies at the 1 s that the
      // reference asks for and four more follow it.
      frames.push_back({index * 0.1, std::move(image)});
    }
    testing::writeFrameMovie(movie, frames);
  }
};

// The files are made once, at the first call, and shared by all the measures here, which only read
// them.
const ThumbnailFiles& files() {
  static const ThumbnailFiles made;
  return made;
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void thumbnailOfPicture(benchmark::State& state, const std::filesystem::path& path) {
  for (auto _ : state) benchmark::DoNotOptimize(LiveLibraryThumbnailer::picture(path, thumbnailSide));
}

void wholeDecode(benchmark::State& state, const std::filesystem::path& path) {
  for (auto _ : state) {
    // The file is read within the timed loop, because the thumbnailer is given a path too and has
    // to read the file itself.
    const std::string bytes = fileBytes(path);
    benchmark::DoNotOptimize(PictureDecoders::decode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
  }
}

// `files()` is evaluated as an argument, before the loop in the called function starts, so drawing
// and encoding the pictures is not timed here.
void thumbnailPng(benchmark::State& state) { thumbnailOfPicture(state, files().png); }
void thumbnailPngReference(benchmark::State& state) { wholeDecode(state, files().png); }
void thumbnailJpeg(benchmark::State& state) { thumbnailOfPicture(state, files().jpeg); }
void thumbnailJpegReference(benchmark::State& state) { wholeDecode(state, files().jpeg); }

void thumbnailMovie(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LiveLibraryThumbnailer::movieFrame(files().movie, 10, thumbnailSide));
}

void thumbnailMovieReference(benchmark::State& state) {
  for (auto _ : state) {
    // The movie is opened afresh in each pass, so that the decoder starts at the beginning rather
    // than where the previous pass left it.
    auto decoder = MovieFrameDecoder::open(files().movie);
    benchmark::DoNotOptimize(decoder->frameAtOrAfter(1.0));
  }
}

BENCHMARK(thumbnailPng)->Name("thumbnail 4k png")->Unit(benchmark::kMillisecond);
BENCHMARK(thumbnailPngReference)->Name("thumbnail 4k png/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(thumbnailJpeg)->Name("thumbnail 12 MP jpeg")->Unit(benchmark::kMillisecond);
BENCHMARK(thumbnailJpegReference)->Name("thumbnail 12 MP jpeg/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(thumbnailMovie)->Name("thumbnail movie at 1 s")->Unit(benchmark::kMillisecond);
BENCHMARK(thumbnailMovieReference)->Name("thumbnail movie at 1 s/reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
