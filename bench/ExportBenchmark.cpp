// Exports against Debian's ffmpeg program in the same run. GIF: 150 pictures at 800 × 600 and 25 per
// second of a screen-like and of a colourful generated recording, against palettegen + paletteuse; the
// time, the file's bytes and the mean SSIM of its pictures against the recording's pictures, by the
// one SSIM below for both. MP4: a 20 s trim of a 1080p30 recording with sound, against ffmpeg's libx264
// transcode of that trim at the same bit rate without B-frames.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Export/Engine/GIFPlayback.h"
#include "Export/Engine/ExportTestMovie.h"
#include "Export/Engine/MediaExporter.h"
#include "Export/Plan/ExportPlan.h"
#include "MovieFiles/MovieFrameDecoder.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const fs::path benchFolder = fs::path(QUORVEL_TEST_BINARY_DIR) / "export-benchmark";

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
      for (int x = 0; x < frame->width / 2; ++x) row[x] = y < 14 ? (plane == 1 ? 150 : 110) : 128;
    }
  }
}

// Moving waves of colour: every pixel changes in every picture.
void paintColours(AVFrame* frame, int index) {
  const double t = index / 30.0;
  for (int y = 0; y < frame->height; ++y) {
    std::uint8_t* row = frame->data[0] + y * frame->linesize[0];
    for (int x = 0; x < frame->width; ++x) {
      row[x] = static_cast<std::uint8_t>(126 + 50 * std::sin(x / 37.0 + 2 * t) + 40 * std::sin(y / 23.0 - 3 * t));
    }
  }
  for (int plane = 1; plane < 3; ++plane) {
    for (int y = 0; y < frame->height / 2; ++y) {
      std::uint8_t* row = frame->data[plane] + y * frame->linesize[plane];
      for (int x = 0; x < frame->width / 2; ++x) {
        const double wave = plane == 1 ? std::sin((x + y) / 29.0 + t) : std::cos((x - y) / 31.0 - 1.5 * t);
        row[x] = static_cast<std::uint8_t>(128 + 90 * wave);
      }
    }
  }
}

// Makes the recording once; later runs reuse it.
fs::path benchRecording(const std::string& name, testing::ExportTestMovie movie) {
  fs::create_directories(benchFolder);
  const fs::path file = benchFolder / name;
  if (!fs::exists(file)) testing::writeExportTestMovie(file, movie);
  return file;
}

bool benchRun(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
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
      luma[static_cast<std::size_t>(y * picture.width + x)] = 0.114 * pixel[0] + 0.587 * pixel[1] + 0.299 * pixel[2];
    }
  }
  return luma;
}

// The mean SSIM of the luma over 8 × 8 windows four pixels apart.
double benchSSIM(const PixelImage& a, const PixelImage& b) {
  if (a.width != b.width || a.height != b.height) return 0;
  const std::vector<double> x = benchLuma(a), y = benchLuma(b);
  constexpr double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
  double total = 0;
  int windows = 0;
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
      const double vx = sxx / n - mx * mx, vy = syy / n - my * my, cov = sxy / n - mx * my;
      total += (2 * mx * my + c1) * (2 * cov + c2) / ((mx * mx + my * my + c1) * (vx + vy + c2));
      ++windows;
    }
  }
  return windows == 0 ? 0 : total / windows;
}

// The GIF's pictures against the recording's pictures showing at their times.
double benchGIFQuality(const fs::path& gif, const fs::path& recording) {
  const auto playback = testing::gifPlayback(gif);
  auto decoder = MovieFrameDecoder::open(recording);
  if (!playback || !decoder || playback->pictures.empty()) return 0;
  std::optional<MovieFrame> showing, next;
  auto advance = [&] {
    auto frame = decoder->frameAtOrAfter(0);
    next = frame && *frame ? std::move(**frame) : std::optional<MovieFrame>{};
  };
  advance();
  double total = 0;
  for (std::size_t index = 0; index < playback->pictures.size(); ++index) {
    const double time = static_cast<double>(index) * 0.04;
    while (next && (!showing || next->time <= time + 1e-6)) {
      showing = std::move(next);
      advance();
    }
    if (!showing) return 0;
    total += benchSSIM(playback->pictures[index], showing->image);
  }
  return total / static_cast<double>(playback->pictures.size());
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

void exportGIF(benchmark::State& state, const std::string& name, void (*paint)(AVFrame*, int)) {
  const fs::path recording = benchRecording(name + ".mov", gifRecording(paint));
  MediaExporter exporter(ProductIdentity::current());
  const fs::path folder = benchFolder / ("ours " + name);
  const ExportKind kind{ExportGIFOptions{ExportGIFWidth::w800, ExportGIFFrameRate::fps25}};
  const ExportTrim trim{ExportTime(0, 30), ExportTime(180, 30)};
  fs::path made;
  for (auto _ : state) {
    fs::remove_all(folder);
    const ExportJob job = exporter.exportRecording(ExportRequest{recording, trim, kind, folder, "Clip", std::nullopt});
    const auto outcome = blockingWait(job.task(), std::chrono::minutes(5));
    if (!outcome || !*outcome) return state.SkipWithError("the export failed");
    made = (*outcome)->url;
    if ((*outcome)->frameCount != 150) return state.SkipWithError("not 150 pictures");
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(made));
  state.counters["ssim"] = benchGIFQuality(made, recording);
}

void exportGIFReference(benchmark::State& state, const std::string& name, void (*paint)(AVFrame*, int)) {
  const fs::path recording = benchRecording(name + ".mov", gifRecording(paint));
  const fs::path made = benchFolder / ("reference " + name + ".gif");
  for (auto _ : state) {
    if (!benchRun({"ffmpeg", "-v", "error", "-y", "-i", recording.string(), "-frames:v", "150", "-vf",
                   "fps=25,scale=800:-1,split[a][b];[a]palettegen[p];[b][p]paletteuse", "-loop", "0", made.string()})) {
      return state.SkipWithError("ffmpeg failed or is not installed");
    }
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(made));
  state.counters["ssim"] = benchGIFQuality(made, recording);
}

testing::ExportTestMovie movieRecording() {
  testing::ExportTestMovie movie;
  movie.width = 1920;
  movie.height = 1080;
  movie.frameCount = 22 * 30;
  movie.keyInterval = 60;
  movie.quality = 18;
  movie.paint = paintColours;
  movie.tones = {{"Computer", 440, 0.2}};
  return movie;
}

void exportMovie(benchmark::State& state) {
  const fs::path recording = benchRecording("1080p.mov", movieRecording());
  MediaExporter exporter(ProductIdentity::current());
  const fs::path folder = benchFolder / "ours 1080p";
  const ExportKind kind{ExportMovieOptions{ExportVideoCodec::h264, ExportPictureSize::original, {1.0}}};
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
  const fs::path recording = benchRecording("1080p.mov", movieRecording());
  const fs::path made = benchFolder / "reference 1080p.mp4";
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

const bool exportBenchmarksRegistered = [] {
  using Painter = void (*)(AVFrame*, int);
  const std::pair<std::string, Painter> recordings[] = {{"screen-like", paintScreen}, {"colourful", paintColours}};
  for (const auto& [name, paint] : recordings) {
    const std::string measure = "gif 150 pictures 800x600 " + name;
    benchmark::RegisterBenchmark(measure.c_str(), exportGIF, name, paint)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark((measure + "/reference").c_str(), exportGIFReference, name, paint)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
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
