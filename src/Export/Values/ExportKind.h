#pragma once
// What an export produces: an MP4 movie with its codec, picture size and microphone level, or an
// animated GIF with its width and frame rate.
#include <optional>
#include <variant>

namespace quorvel {

enum class ExportFormat { mp4, gif };
enum class ExportVideoCodec { h264, hevc };
enum class ExportPictureSize { original, upTo1080p };

// The microphone track's level in the movie, or no microphone.
struct ExportMicrophone {
  static constexpr double maximumLevel = 2.0;

  // None means off.
  std::optional<double> level;

  bool operator==(const ExportMicrophone&) const = default;
};

struct ExportMovieOptions {
  ExportVideoCodec codec = ExportVideoCodec::h264;
  ExportPictureSize size = ExportPictureSize::original;
  ExportMicrophone microphone;

  bool operator==(const ExportMovieOptions&) const = default;
};

// Pixels wide: 320 + 160 for each step.
enum class ExportGIFWidth { w320 = 320, w480 = 480, w640 = 640, w800 = 800 };
enum class ExportGIFFrameRate { fps5 = 5, fps10 = 10, fps20 = 20, fps25 = 25 };

constexpr int pixels(ExportGIFWidth width) { return static_cast<int>(width); }
constexpr int framesPerSecond(ExportGIFFrameRate rate) { return static_cast<int>(rate); }

struct ExportGIFOptions {
  ExportGIFWidth width = ExportGIFWidth::w640;
  ExportGIFFrameRate frameRate = ExportGIFFrameRate::fps10;

  bool operator==(const ExportGIFOptions&) const = default;
};

struct ExportKind {
  std::variant<ExportMovieOptions, ExportGIFOptions> options;

  bool operator==(const ExportKind&) const = default;
};

}  // namespace quorvel
