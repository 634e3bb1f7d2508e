// Exports against Debian's ffmpeg program in the same run. GIF: 20 s of a busy 1080p desktop at 640 px
// and 10 per second and at 800 px and 25 per second, and 150 pictures at 800 × 600 and 25 per second of
// a screen-like and of a colourful generated recording, against palettegen + paletteuse; the time, the
// file's bytes and the SSIM of every picture against the recording's picture showing at the same time
// (scaled to the GIF's size by area), by the one SSIM below for both: "ssim" is the mean, "ssim_worst"
// the worst picture. MP4: a 20 s trim of a 1080p30 recording with sound, against ffmpeg's libx264
// transcode of that trim at the same bit rate without B-frames.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ColourfulRecording.h"
#include "Export/Engine/ExportTestMovie.h"
#include "Export/Engine/Exporter/MediaExporter.h"
#include "Export/Engine/GIFPlayback.h"
#include "Export/Plan/ExportPlan.h"
#include "MovieFiles/MovieFrameDecoder.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "Support/TestFolders.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const fs::path benchFolder = fs::path(quorvel::testing::testBinaryFolder()) / "export-benchmark";

// A desktop: a window of text lines that is typed into and scrolls now and then, a moving pointer.
void paintScreen(AVFrame* frame, int index) {
  const int scroll = index / 40;
  for (int y = 0; y < frame->height; ++y) {
    std::uint8_t* row = frame->data[0] + y * frame->linesize[0];
    for (int x = 0; x < frame->width; ++x) {
      std::uint8_t luma = 235;
      if (y < 28) luma = 200;
      const int line = (y - 40) / 22 + scroll;
      const int inLine = (y - 40) % 22;
      if (y >= 40 && inLine >= 6 && inLine < 16) {
        const int word = x / 46;
        const int length = 20 + (line * 7 + word * 13) % 24;
        // Counted on the screen, the first 20 rows are complete; those below are uncovered from
        // the left by 6 pixels a picture. The remainder is taken before 20 is added, so in an 800
        // pixel frame picture 134 (804 % 800 = 4) starts over at x < 24. The last test leaves out
        // one word in five of each line.
        const bool typed = line - scroll < 20 || x < 20 + index * 6 % frame->width;
        if (x % 46 < length && typed && ((line * 31 + word * 17) % 5 != 0)) luma = 40;
      }
      const int pointerX = 100 + index * 3, pointerY = 300 + (index % 50);
      if (x >= pointerX && x < pointerX + 12 && y >= pointerY && y < pointerY + 18 && x - pointerX <= y - pointerY) {
        luma = 16;
      }
      row[x] = luma;
    }
  }
  for (int plane = 1; plane < 3; ++plane) {
    for (int y = 0; y < frame->height / 2; ++y) {
      std::uint8_t* row = frame->data[plane] + y * frame->linesize[plane];
      // The chroma planes have half the height, so their first 14 rows tint the 28 luma rows of
      // the title bar; the rest is neutral grey.
      for (int x = 0; x < frame->width / 2; ++x) row[x] = y < 14 ? (plane == 1 ? 150 : 110) : 128;
    }
  }
}

// A busy 1920 × 1080 desktop: a photograph-like field of colour (smooth noise over eight scales, darker
// towards the bottom) that slides slowly behind an editor window whose coloured text scrolls smoothly,
// a terminal that prints a line every third picture, and a pointer that wanders.
class BusyDesktop {
 public:
  // Built at the first painted picture and kept, because the noise field is costly to compute.
  // When the recording already exists, nothing is painted and the field is not built.
  static const BusyDesktop& shared() {
    static const BusyDesktop desktop;
    return desktop;
  }

  // Static, so that it can serve as a movie's plain paint function, as paintScreen does.
  static void paint(AVFrame* frame, int index) { shared().paintPicture(frame, index); }

 private:
  // The field slides by one pixel a picture.
  static constexpr int photoWidth = 2560, photoHeight = 1080;
  // The order matters twice: paintPicture takes the largest ink of four pixels, so text colours
  // win over plain and plain over photo, and it uses the value as the row of its chroma table. A
  // new ink needs a row there.
  enum Ink : std::uint8_t { photo, plain, blue, red, green };

  // Shifts and wrapping multiplications spread each input bit over the result, so that
  // neighbouring coordinates give unrelated values. It is a pure function, which keeps the
  // pictures the same from run to run.
  static std::uint64_t mix(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    return value ^ (value >> 33);
  }
  static std::uint64_t hash(std::int64_t a, std::int64_t b, std::int64_t seed) {
    // The two coordinates enter differently, so swapping them gives another value. Negative ones
    // are fine, since the conversion to unsigned wraps; the terminal's first line numbers are
    // negative.
    return mix(static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ULL ^
               mix(static_cast<std::uint64_t>(b) + 0x632BE59BD9B4E019ULL * static_cast<std::uint64_t>(seed)));
  }
  // Smooth value noise in 0 to 1 over cells of `cell` pixels.
  static double noise(int x, int y, int cell, int seed) {
    const int cx = x / cell, cy = y / cell;
    const double fx = static_cast<double>(x % cell) / cell, fy = static_cast<double>(y % cell) / cell;
    // The upper 53 bits divided by 2^53 give a double from 0 up to but not including 1, without
    // rounding.
    const auto at = [seed](int i, int j) { return static_cast<double>(hash(i, j, seed) >> 11) / 9007199254740992.0; };
    // This curve is flat at both ends, so cells meet without visible creases: 0.25 becomes 0.0625
    // × 2.5 = 0.15625. Neighbouring cells share their corner values, which keeps the field
    // continuous.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * sx;
    const double bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * sx;
    return top + (bottom - top) * sy;
  }

  BusyDesktop()
      : luma_(static_cast<std::size_t>(photoWidth * photoHeight)),
        blue_(static_cast<std::size_t>(photoWidth * photoHeight / 4)),
        red_(static_cast<std::size_t>(photoWidth * photoHeight / 4)) {
    for (int y = 0; y < photoHeight; ++y) {
      for (int x = 0; x < photoWidth; ++x) {
        double value = 0, weight = 0, amplitude = 1;
        // Cells of 256, 128 and so on down to 2 pixels make the eight scales, each weighing 0.62
        // of the one before. Dividing by the summed weight below brings the value back to 0 to 1.
        for (int cell = 256; cell >= 2; cell /= 2, amplitude *= 0.62) {
          value += amplitude * noise(x, y, cell, cell);
          weight += amplitude;
        }
        const double sky = 1.0 - static_cast<double>(y) / photoHeight;
        // The sum lies between 24 (dark noise at the bottom) and 234 (24 + 150 + 60 at the top),
        // within the 16 to 235 of video luma.
        luma_[static_cast<std::size_t>(y * photoWidth + x)] =
            static_cast<std::uint8_t>(std::clamp(24 + 150 * value / weight + 60 * sky, 16.0, 235.0));
      }
    }
    for (int y = 0; y < photoHeight / 2; ++y) {
      for (int x = 0; x < photoWidth / 2; ++x) {
        const double u = noise(x, y, 160, 7) * 0.7 + noise(x, y, 24, 8) * 0.3;
        const double v = noise(x, y, 200, 9) * 0.7 + noise(x, y, 30, 10) * 0.3;
        // Noise of 0 to 1 becomes chroma of 58 to 198, centred on the neutral 128. These planes
        // have half the resolution, so a cell of 160 here spans 320 luma pixels.
        blue_[static_cast<std::size_t>(y * photoWidth / 2 + x)] = static_cast<std::uint8_t>(58 + 140 * u);
        red_[static_cast<std::size_t>(y * photoWidth / 2 + x)] = static_cast<std::uint8_t>(58 + 140 * v);
      }
    }
  }

  // Whether character `column` of text line `line` has ink at (x, y) of its 10 × 20 cell, and its ink.
  static bool glyph(std::int64_t line, std::int64_t column, int x, int y, int seed, Ink& ink) {
    // The line's number alone decides its shape, so a line keeps its look while it scrolls. The
    // indent is 0, 4, 8 or 12 columns, `length` is the column where the text ends, and about one
    // line in seven is blank.
    const std::uint64_t shape = hash(line, seed, 1);
    const std::int64_t indent = static_cast<std::int64_t>(shape % 4) * 4;
    const std::int64_t length = indent + 8 + static_cast<std::int64_t>((shape >> 8) % 72);
    if (column < indent || column >= length || (shape >> 20) % 7 == 0) return false;
    const std::uint64_t character = hash(line, column, seed);
    // About one character in six is a space. Ink stays within columns 2 to 7 and rows 6 to 13 of
    // the cell, which leaves gaps between letters and lines and bounds the shift below.
    if (character % 6 == 0 || x < 2 || x >= 8 || y < 6 || y >= 14) return false;
    // Seven neighbouring columns share one colour, like a word in an editor.
    const std::uint64_t word = hash(line, column / 7, seed + 1) % 5;
    ink = word == 0 ? blue : word == 1 ? red : plain;
    // Each of the 6 × 8 dots has its own bit of the hash: (2, 6) reads bit 8 and (7, 13) bit 8 +
    // 42 + 5 = 55, inside the 64. The ink is set even where the dot is empty, so callers use it
    // only on true.
    return ((character >> (8 + (y - 6) * 6 + (x - 2))) & 1) != 0;
  }

  void paintPicture(AVFrame* frame, int index) const {
    const int width = frame->width, height = frame->height;
    // The ink of each luma pixel is remembered because the chroma pass further down needs it for
    // blocks of 2 × 2.
    std::vector<Ink> inks(static_cast<std::size_t>(width * height), photo);
    // A 1920 wide frame has 641 positions in the 2560 wide field, 0 to 640, so a recording of 600
    // pictures slides without jumping back.
    const int slide = index % (photoWidth - width + 1);
    const int pointerX = 960 + static_cast<int>(700 * std::sin(index / 45.0));
    const int pointerY = 540 + static_cast<int>(400 * std::sin(index / 31.0));
    // The editor moves 2 pixels a picture, one 20 pixel line in ten pictures; the terminal gains a
    // line every third.
    const std::int64_t scroll = 2 * index, printed = index / 3;
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = frame->data[0] + y * frame->linesize[0];
      const std::uint8_t* photoRow = luma_.data() + (y % photoHeight) * photoWidth + slide;
      for (int x = 0; x < width; ++x) {
        Ink ink = photo;
        std::uint8_t luma = photoRow[x];
        if (x >= 200 && x < 1240 && y >= 100 && y < 980) {
          ink = plain;
          luma = y < 130 ? 210 : 240;
          Ink text = plain;
          const std::int64_t down = y - 130 + scroll;
          if (y >= 130 && x >= 216 &&
              glyph(down / 20, (x - 216) / 10, (x - 216) % 10, static_cast<int>(down % 20), 3, text)) {
            ink = text;
            luma = text == plain ? 30 : 70;
          }
        } else if (x >= 1300 && x < 1860 && y >= 420 && y < 1000) {
          ink = plain;
          luma = 25;
          Ink text = plain;
          const std::int64_t rows = 580 / 20;
          // The window holds 580 / 20 = 29 rows, and the bottom one shows line printed - 1, so
          // each new line pushes the others up. At picture 0 the lines are -29 to -1, which fills
          // the terminal from the start. Left of x = 1310 the cell position is negative and glyph
          // finds no ink.
          if (glyph(printed - rows + (y - 420) / 20, (x - 1310) / 10, (x - 1310) % 10, (y - 420) % 20, 5, text) &&
              x >= 1310) {
            ink = green;
            luma = 190;
          }
        }
        const int px = x - pointerX, py = y - pointerY;
        if (px >= 0 && py >= 0 && py < 19 && px <= py * 2 / 3) {
          ink = plain;
          // The triangle's outline is dark and its inside light, so the pointer stands out on both
          // windows.
          luma = px == 0 || px == py * 2 / 3 || py == 18 ? 16 : 235;
        }
        inks[static_cast<std::size_t>(y * width + x)] = ink;
        row[x] = luma;
      }
    }
    for (int y = 0; y < height / 2; ++y) {
      std::uint8_t* blueRow = frame->data[1] + y * frame->linesize[1];
      std::uint8_t* redRow = frame->data[2] + y * frame->linesize[2];
      const std::size_t at = static_cast<std::size_t>((y % (photoHeight / 2)) * (photoWidth / 2) + slide / 2);
      for (int x = 0; x < width / 2; ++x) {
        const std::size_t pixel = static_cast<std::size_t>(2 * y * width + 2 * x);
        // One chroma sample covers four luma pixels; taking the largest ink keeps thin coloured
        // strokes from losing their colour to the background. The block reads one pixel right and
        // one row down, so the frame's width and height must be even.
        const Ink ink = std::max({inks[pixel], inks[pixel + 1], inks[pixel + width], inks[pixel + width + 1]});
        const std::uint8_t chroma[5][2] = {{blue_[at + x], red_[at + x]}, {128, 128}, {175, 105}, {100, 175}, {95, 80}};
        blueRow[x] = chroma[ink][0];
        redRow[x] = chroma[ink][1];
      }
    }
  }

  std::vector<std::uint8_t> luma_, blue_, red_;
};

// Makes the recording once; later runs reuse it.
fs::path benchRecording(const std::string& name, testing::ExportTestMovie movie) {
  fs::create_directories(benchFolder);
  const fs::path file = benchFolder / name;
  // The name alone decides whether a file is reused. After a change to a movie's painting or
  // settings, the old file has to be deleted or the name changed, or the benchmarks go on
  // measuring the old pictures. The two desktop cases share one file this way.
  if (!fs::exists(file)) testing::writeExportTestMovie(file, movie);
  return file;
}

bool benchRun(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // The pointers refer to the caller's strings, which outlive the call. Each argument reaches the
  // program whole, without a shell, so file names with spaces need no quoting.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  // The argument array was built before the fork, so the child has just to replace itself. If that
  // fails it leaves with 127, without running the parent's exit handlers, and the parent sees a
  // failed run.
  if (child == 0) {
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<double> benchLuma(const PixelImage& picture) {
  std::vector<double> luma(static_cast<std::size_t>(picture.width * picture.height));
  const auto bytes = picture.bgra.bytes();
  for (std::int64_t y = 0; y < picture.height; ++y) {
    for (std::int64_t x = 0; x < picture.width; ++x) {
      const std::uint8_t* pixel = bytes.data() + y * picture.bytesPerRow + 4 * x;
      // The bytes lie in the order blue, green, red. The weights add up to 1, so the luma stays
      // within 0 to 255, the range benchSSIM's constants assume.
      luma[static_cast<std::size_t>(y * picture.width + x)] = 0.114 * pixel[0] + 0.587 * pixel[1] + 0.299 * pixel[2];
    }
  }
  return luma;
}

// The mean SSIM of the luma over 8 × 8 windows four pixels apart.
double benchSSIM(const PixelImage& a, const PixelImage& b) {
  if (a.width != b.width || a.height != b.height) return 0;
  const std::vector<double> x = benchLuma(a), y = benchLuma(b);
  // The usual SSIM constants for values up to 255. They keep the quotient defined where both
  // windows are flat or black.
  constexpr double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
  double total = 0;
  int windows = 0;
  // Windows that would reach past the edge are left out. At 800 × 600 there are 199 × 149 = 29,651
  // of them, and a picture smaller than 8 pixels either way has none and scores 0.
  for (std::int64_t top = 0; top + 8 <= a.height; top += 4) {
    for (std::int64_t left = 0; left + 8 <= a.width; left += 4) {
      double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
      for (std::int64_t row = top; row < top + 8; ++row) {
        for (std::int64_t column = left; column < left + 8; ++column) {
          const double p = x[static_cast<std::size_t>(row * a.width + column)];
          const double q = y[static_cast<std::size_t>(row * a.width + column)];
          sx += p, sy += q, sxx += p * p, syy += q * q, sxy += p * q;
        }
      }
      const double n = 64, mx = sx / n, my = sy / n;
      // Variance and covariance come from the sums, as the mean of products less the product of
      // means. Two identical windows therefore score 1.
      const double vx = sxx / n - mx * mx, vy = syy / n - my * my, cov = sxy / n - mx * my;
      total += (2 * mx * my + c1) * (2 * cov + c2) / ((mx * mx + my * my + c1) * (vx + vy + c2));
      ++windows;
    }
  }
  return windows == 0 ? 0 : total / windows;
}

// A picture at the GIF's size by area averaging: the one yardstick for both GIFs.
PixelImage benchScaled(const PixelImage& picture, std::int64_t width, std::int64_t height) {
  if (picture.width == width && picture.height == height) return picture;
  std::unique_ptr<SwsContext, decltype(&sws_freeContext)> scaler(
      sws_getContext(static_cast<int>(picture.width), static_cast<int>(picture.height), AV_PIX_FMT_BGRA,
                     static_cast<int>(width), static_cast<int>(height), AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr,
                     nullptr),
      &sws_freeContext);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(4 * width * height));
  const std::uint8_t* from[4] = {picture.bgra.bytes().data(), nullptr, nullptr, nullptr};
  const int fromStrides[4] = {static_cast<int>(picture.bytesPerRow), 0, 0, 0};
  std::uint8_t* to[4] = {bytes.data(), nullptr, nullptr, nullptr};
  const int toStrides[4] = {static_cast<int>(4 * width), 0, 0, 0};
  sws_scale(scaler.get(), from, fromStrides, 0, static_cast<int>(picture.height), to, toStrides);
  return PixelImage{width, height, 4 * width, PixelBytes(std::move(bytes))};
}

struct GIFQuality {
  double mean = 0;
  double worst = 0;
};

// Every picture of the GIF, at the time its delays give it, against the recording's picture showing then.
GIFQuality benchGIFQuality(const fs::path& gif, const fs::path& recording) {
  const auto playback = testing::gifPlayback(gif);
  auto decoder = MovieFrameDecoder::open(recording);
  // An unreadable or empty GIF, or a recording that cannot be opened, scores 0 for both values.
  if (!playback || !decoder || playback->pictures.empty()) return {};
  std::optional<MovieFrame> showing, next;
  std::optional<PixelImage> scaled;
  // The loop relies on repeated requests for time 0 handing out the recording's pictures one after
  // another. The end and a decoding error both leave `next` empty, after which the last picture
  // stays showing.
  auto advance = [&] {
    auto frame = decoder->frameAtOrAfter(0);
    next = frame && *frame ? std::move(**frame) : std::optional<MovieFrame>{};
  };
  advance();
  // The worst starts at 1, the highest SSIM there is, so the first picture can lower it.
  GIFQuality quality{0, 1};
  std::int64_t centiseconds = 0;
  for (std::size_t index = 0; index < playback->pictures.size(); ++index) {
    // A picture is judged at the moment it appears, before its own delay is added. Whole
    // centiseconds are summed, so no rounding error builds up.
    const double time = static_cast<double>(centiseconds) / 100.0;
    centiseconds += playback->delays[index];
    // The first picture is taken whatever its time, later ones once they are due. With delays of
    // 4, the fourth GIF picture appears at 0.12 s and meets the 30 per second recording's picture
    // of 0.1 s, as the next comes at 0.133 s. The small margin absorbs rounding in equal times.
    while (next && (!showing || next->time <= time + 1e-6)) {
      showing = std::move(next);
      scaled.reset();
      advance();
    }
    if (!showing) return {};
    // Kept until another recorded picture shows, so one that spans several GIF pictures is scaled
    // once.
    if (!scaled) scaled = benchScaled(showing->image, playback->width, playback->height);
    const double ssim = benchSSIM(playback->pictures[index], *scaled);
    quality.mean += ssim;
    quality.worst = std::min(quality.worst, ssim);
  }
  quality.mean /= static_cast<double>(playback->pictures.size());
  return quality;
}

struct GIFCase {
  // Names the files the runs leave in the benchmark's folder.
  std::string label;
  std::string recording;
  testing::ExportTestMovie movie;
  ExportGIFWidth width = ExportGIFWidth::w800;
  ExportGIFFrameRate frameRate = ExportGIFFrameRate::fps25;
  // Pictures of the recording exported, from its start.
  int frames = 0;
};

void gifCounters(benchmark::State& state, const fs::path& made, const fs::path& recording) {
  // Called after the timed loop, so decoding and comparing do not count towards the export's time.
  const GIFQuality quality = benchGIFQuality(made, recording);
  state.counters["bytes"] = static_cast<double>(fs::file_size(made));
  state.counters["ssim"] = quality.mean;
  state.counters["ssim_worst"] = quality.worst;
}

std::int64_t gifPictures(const GIFCase& gif) {
  // Both sides use this number: exportGIF checks its result against it and ffmpeg is stopped at
  // it. At 30 per second, 180 recorded pictures last 6 s, which makes 150 at 25 per second.
  return ExportPlan::gifFrameCount(static_cast<double>(gif.frames) / gif.movie.framesPerSecond, gif.frameRate);
}

void exportGIF(benchmark::State& state, const GIFCase& gif) {
  const fs::path recording = benchRecording(gif.recording, gif.movie);
  MediaExporter exporter(ProductIdentity::current());
  const fs::path folder = benchFolder / ("ours " + gif.label);
  const ExportKind kind{ExportGIFOptions{gif.width, gif.frameRate}};
  const ExportTrim trim{ExportTime(0, gif.movie.framesPerSecond), ExportTime(gif.frames, gif.movie.framesPerSecond)};
  fs::path made;
  for (auto _ : state) {
    // Each run starts without the file the previous one left. This removal lies inside the timed
    // loop.
    fs::remove_all(folder);
    const ExportJob job = exporter.exportRecording(ExportRequest{recording, trim, kind, folder, "Clip", std::nullopt});
    const auto outcome = blockingWait(job.task(), std::chrono::minutes(10));
    // Two results are checked: that the wait ended with an outcome within ten minutes, and that
    // this outcome is a success.
    if (!outcome || !*outcome) return state.SkipWithError("the export failed");
    made = (*outcome)->url;
    if ((*outcome)->frameCount != gifPictures(gif)) return state.SkipWithError("a wrong number of pictures");
  }
  gifCounters(state, made, recording);
}

void exportGIFReference(benchmark::State& state, const GIFCase& gif) {
  const fs::path recording = benchRecording(gif.recording, gif.movie);
  const fs::path made = benchFolder / ("reference " + gif.label + ".gif");
  // The enumerators are written out as numbers, so their values must be the rate and the width
  // themselves. The stream is split because palettegen has to see all pictures before paletteuse
  // can map them to the palette; -1 keeps the proportions.
  const std::string filters = "fps=" + std::to_string(static_cast<int>(gif.frameRate)) +
                              ",scale=" + std::to_string(static_cast<int>(gif.width)) +
                              ":-1,split[a][b];[a]palettegen[p];[b][p]paletteuse";
  for (auto _ : state) {
    if (!benchRun({"ffmpeg", "-v", "error", "-y", "-i", recording.string(), "-frames:v",
                   std::to_string(gifPictures(gif)), "-vf", filters, "-loop", "0", made.string()})) {
      return state.SkipWithError("ffmpeg failed or is not installed");
    }
  }
  gifCounters(state, made, recording);
}

testing::ExportTestMovie gifRecording(void (*paint)(AVFrame*, int)) {
  testing::ExportTestMovie movie;
  movie.width = 800;
  movie.height = 600;
  movie.frameCount = 180;
  movie.keyInterval = 60;
  movie.quality = 16;
  movie.paint = paint;
  return movie;
}

testing::ExportTestMovie desktopRecording() {
  testing::ExportTestMovie movie;
  movie.width = 1920;
  movie.height = 1080;
  // 600 pictures, exactly as many as the two desktop cases export.
  movie.frameCount = 20 * 30;
  movie.keyInterval = 60;
  movie.quality = 18;
  movie.paint = BusyDesktop::paint;
  return movie;
}

void exportMovie(benchmark::State& state) {
  const fs::path recording = benchRecording("1080p.mov", colourfulRecording(22));
  MediaExporter exporter(ProductIdentity::current());
  const fs::path folder = benchFolder / "ours 1080p";
  const ExportKind kind{ExportMovieOptions{ExportVideoCodec::h264, ExportPictureSize::original, {1.0}}};
  // From picture 30 to picture 630, seconds 1 to 21 of the 22 s recording, so there is material
  // left on both sides. ffmpeg's -ss 1 and -t 20 below select the same stretch.
  const ExportTrim trim{ExportTime(30, 30), ExportTime(630, 30)};
  for (auto _ : state) {
    fs::remove_all(folder);
    const ExportJob job = exporter.exportRecording(ExportRequest{recording, trim, kind, folder, "Clip", std::nullopt});
    const auto outcome = blockingWait(job.task(), std::chrono::minutes(10));
    if (!outcome || !*outcome) return state.SkipWithError("the export failed");
    state.counters["bytes"] = static_cast<double>((*outcome)->bytes);
  }
}

void exportMovieReference(benchmark::State& state) {
  const fs::path recording = benchRecording("1080p.mov", colourfulRecording(22));
  const fs::path made = benchFolder / "reference 1080p.mp4";
  // Taken from the exporter's own plan, so a change of its bit rate carries over to the reference.
  const std::string rate = std::to_string(ExportPlan::videoBitRate(ExportVideoCodec::h264, {1920, 1080}, 30));
  for (auto _ : state) {
    if (!benchRun({"ffmpeg",     "-v",         "error", "-y",   "-ss",
                   "1",          "-t",         "20",    "-i",   recording.string(),
                   "-c:v",       "libx264",    "-b:v",  rate,   "-bf",
                   "0",          "-c:a",       "aac",   "-b:a", "160k",
                   "-ar",        "48000",      "-ac",   "2",    "-movflags",
                   "+faststart", made.string()})) {
      return state.SkipWithError("ffmpeg failed or is not installed");
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(made));
  }
}

// Initialising this constant registers the measures before main runs. Here the movies are just
// descriptions; their files are drawn when a benchmark first asks for them.
const bool exportBenchmarksRegistered = [] {
  const std::vector<std::pair<std::string, GIFCase>> gifs = {
      {"gif 20 s of a 1080p busy desktop 640 px 10 fps",
       {"desktop 640", "busy-desktop.mov", desktopRecording(), ExportGIFWidth::w640, ExportGIFFrameRate::fps10, 600}},
      {"gif 20 s of a 1080p busy desktop 800 px 25 fps",
       {"desktop 800", "busy-desktop.mov", desktopRecording(), ExportGIFWidth::w800, ExportGIFFrameRate::fps25, 600}},
      {"gif 150 pictures 800x600 screen-like",
       {"screen-like", "screen-like.mov", gifRecording(paintScreen), ExportGIFWidth::w800, ExportGIFFrameRate::fps25,
        180}},
      {"gif 150 pictures 800x600 colourful",
       {"colourful", "colourful.mov", gifRecording(paintColours), ExportGIFWidth::w800, ExportGIFFrameRate::fps25,
        180}},
  };
  for (const auto& [measure, gif] : gifs) {
    // The registration keeps its own copies of the name and the case, so the local list may go.
    // One iteration replaces the library's repetition, as a single export takes long enough to
    // time.
    benchmark::RegisterBenchmark(measure.c_str(), exportGIF, gif)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark((measure + "/reference").c_str(), exportGIFReference, gif)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
  }
  benchmark::RegisterBenchmark("mp4 20 s trim of 1080p30", exportMovie)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1);
  benchmark::RegisterBenchmark("mp4 20 s trim of 1080p30/reference", exportMovieReference)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1);
  return true;
}();

}  // namespace
}  // namespace quorvel
