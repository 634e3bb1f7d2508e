#pragma once
// What an export produces: an MP4 movie with its codec, picture size and microphone level, or an
// animated GIF with its width and frame rate. The raw values are the texts and numbers the choices
// are known by; reading one back accepts exactly those.
#include <array>
#include <optional>
#include <string_view>
#include <variant>

namespace quorvel {

enum class ExportFormat { mp4, gif };
enum class ExportVideoCodec { h264, hevc };
enum class ExportPictureSize { original, upTo1080p };

inline constexpr std::array<ExportFormat, 2> allExportFormats{ExportFormat::mp4, ExportFormat::gif};

std::string_view rawValue(ExportVideoCodec codec);
std::optional<ExportVideoCodec> exportVideoCodec(std::string_view rawValue);
std::string_view rawValue(ExportPictureSize size);
std::optional<ExportPictureSize> exportPictureSize(std::string_view rawValue);

// The microphone track's level in the movie, or no microphone.
struct ExportMicrophone {
  static constexpr double maximumLevel = 2.0;

  // None means off.
  std::optional<double> level;

  // The level applied to the track, at most `maximumLevel`; none when off or when the level is not a
  // finite number above 0.
  std::optional<double> gain() const;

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

inline constexpr std::array<ExportGIFWidth, 4> allExportGIFWidths{ExportGIFWidth::w320, ExportGIFWidth::w480,
                                                                  ExportGIFWidth::w640, ExportGIFWidth::w800};
inline constexpr std::array<ExportGIFFrameRate, 4> allExportGIFFrameRates{
    ExportGIFFrameRate::fps5, ExportGIFFrameRate::fps10, ExportGIFFrameRate::fps20, ExportGIFFrameRate::fps25};

constexpr int pixels(ExportGIFWidth width) { return static_cast<int>(width); }
constexpr int framesPerSecond(ExportGIFFrameRate rate) { return static_cast<int>(rate); }
// The delay of one GIF frame in whole hundredths of a second: 20, 10, 5, 4.
constexpr int delayCentiseconds(ExportGIFFrameRate rate) { return 100 / framesPerSecond(rate); }
std::optional<ExportGIFWidth> exportGIFWidth(int pixels);
std::optional<ExportGIFFrameRate> exportGIFFrameRate(int framesPerSecond);

struct ExportGIFOptions {
  ExportGIFWidth width = ExportGIFWidth::w640;
  ExportGIFFrameRate frameRate = ExportGIFFrameRate::fps10;

  bool operator==(const ExportGIFOptions&) const = default;
};

struct ExportKind {
  std::variant<ExportMovieOptions, ExportGIFOptions> options;

  // The GIF's options; none for a movie.
  const ExportGIFOptions* gif() const { return std::get_if<ExportGIFOptions>(&options); }
  const ExportMovieOptions* movie() const { return std::get_if<ExportMovieOptions>(&options); }
  // "mp4" or "gif".
  std::string_view fileExtension() const { return gif() ? "gif" : "mp4"; }

  bool operator==(const ExportKind&) const = default;
};

}  // namespace quorvel
