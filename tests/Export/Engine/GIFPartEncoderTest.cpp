#include "Export/Engine/GIF/GIFPartEncoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>

#include "GIFPlayback.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using Painter = std::function<std::array<int, 3>(int x, int y)>;

PixelImage encoderPicture(int width, int height, const Painter& paint) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(4 * width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto [red, green, blue] = paint(x, y);
      std::uint8_t* pixel = bytes.data() + 4 * (y * width + x);
      pixel[0] = static_cast<std::uint8_t>(blue);
      pixel[1] = static_cast<std::uint8_t>(green);
      pixel[2] = static_cast<std::uint8_t>(red);
      pixel[3] = 255;
    }
  }
  return PixelImage{width, height, 4 * width, PixelBytes(std::move(bytes))};
}

double encoderLuma(const std::uint8_t* pixel) { return 0.114 * pixel[0] + 0.587 * pixel[1] + 0.299 * pixel[2]; }

// The mean difference in brightness between each picture and what a viewer shows of its GIF.
double encoderLumaError(const std::vector<PixelImage>& pictures, const std::filesystem::path& file) {
  GIFPartEncoder encoder;
  const auto bytes = encoder.encode(pictures, 10);
  EXPECT_TRUE(bytes);
  if (!bytes) return 255;
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  const auto playback = testing::gifPlayback(file);
  EXPECT_TRUE(playback);
  if (!playback || playback->pictures.size() != pictures.size()) return 255;
  double error = 0;
  std::int64_t count = 0;
  for (std::size_t index = 0; index < pictures.size(); ++index) {
    const PixelImage& picture = pictures[index];
    const PixelImage& shown = playback->pictures[index];
    for (std::int64_t y = 0; y < picture.height; ++y) {
      for (std::int64_t x = 0; x < picture.width; ++x, ++count) {
        error += std::abs(encoderLuma(picture.bgra.bytes().data() + y * picture.bytesPerRow + 4 * x) -
                          encoderLuma(shown.bgra.bytes().data() + y * shown.bytesPerRow + 4 * x));
      }
    }
  }
  return error / static_cast<double>(count);
}

// A picture of more colours than a table holds: each pixel still shows close to its own brightness,
// the few colours of text and ramps nearly exactly.
TEST(GIFPartEncoderTest, PicturesOfManyColoursComeBackClose) {
  testing::TemporaryFolder folder;
  const struct {
    const char* name;
    Painter paint;
    // Mean brightness error allowed, in levels of 255.
    double allowed;
  } cases[] = {
      {"crossing waves of colour",
       [](int x, int y) {
         return std::array<int, 3>{static_cast<int>(128 + 100 * std::sin(x / 9.3) * std::cos(y / 7.1)),
                                   static_cast<int>(128 + 90 * std::sin((x + 2 * y) / 13.7)),
                                   static_cast<int>(128 + 110 * std::cos((x - y) / 11.3))};
       },
       3.9},
      {"photograph-like shading",
       [](int x, int y) {
         const double v =
             0.5 + 0.25 * std::sin(x / 5.1 + std::sin(y / 7.0) * 3) + 0.2 * std::sin(y / 3.3) * std::cos(x / 4.4);
         return std::array<int, 3>{static_cast<int>(40 + 180 * v),
                                   static_cast<int>(30 + 150 * v + 20 * std::sin(x / 17.0)),
                                   static_cast<int>(60 + 100 * (1 - v))};
       },
       0.9},
      {"grey ramp with a few vivid pixels",
       [](int x, int y) {
         if ((x * 7 + y * 13) % 97 == 0) return std::array<int, 3>{255, (x * 3) % 256, 0};
         const int grey = (x + 128 * y) * 255 / (128 * 128 - 1);
         return std::array<int, 3>{grey, grey, grey};
       },
       1.4},
      {"dark text on a light background",
       [](int x, int y) {
         const bool ink = (x / 2 + y / 3) % 5 == 0 && y % 16 < 10;
         const int shade = 200 + (x + y) % 40;
         return ink ? std::array<int, 3>{30 + x % 20, 30, 60 + y % 30}
                    : std::array<int, 3>{shade, shade - 10, shade - 20};
       },
       0.55},
  };
  for (const auto& picture : cases) {
    EXPECT_LE(encoderLumaError({encoderPicture(128, 128, picture.paint)}, folder / "part.gif"), picture.allowed)
        << picture.name;
  }
}

// An export encodes all its parts with one encoder: what it kept from earlier parts (what was shown,
// the colours counted, the last picture's table and transparent index) never reaches a later part.
TEST(GIFPartEncoderTest, AnEncoderThatWorkedBeforeWritesTheBytesOfAFreshOne) {
  const Painter waves = [](int x, int y) {
    return std::array<int, 3>{(x * 7 + y) % 256, (y * 5) % 256, (x * y) % 256};
  };
  const Painter plain = [](int, int) { return std::array<int, 3>{20, 200, 90}; };
  // Two opposite corners change, so the second picture keeps pixels between them: a transparent index.
  const Painter corners = [](int x, int y) {
    const bool changed = (x < 8 && y < 8) || (x >= 40 && y >= 32);
    return changed ? std::array<int, 3>{250, 10, 10} : std::array<int, 3>{20, 200, 90};
  };
  const std::vector<PixelImage> earlier{encoderPicture(48, 40, plain), encoderPicture(48, 40, corners)};
  const std::vector<PixelImage> other{encoderPicture(32, 24, waves)};
  // Every pixel of the second picture differs from the first: no transparent index.
  const std::vector<PixelImage> part{encoderPicture(48, 40, waves), encoderPicture(48, 40, plain)};

  GIFPartEncoder fresh;
  const auto expected = fresh.encode(part, 4);
  ASSERT_TRUE(expected);
  const std::vector<std::uint8_t> expectedBytes(expected->begin(), expected->end());
  GIFPartEncoder used;
  ASSERT_TRUE(used.encode(earlier, 4));
  ASSERT_TRUE(used.encode(other, 4));
  ASSERT_TRUE(used.encode(earlier, 4));
  const auto again = used.encode(part, 4);
  ASSERT_TRUE(again);
  EXPECT_EQ(std::vector<std::uint8_t>(again->begin(), again->end()), expectedBytes);
}

}  // namespace
}  // namespace quorvel
