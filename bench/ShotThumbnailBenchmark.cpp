// The shot preview's picture of a 5120 × 2880 screenshot, PNG and JPEG, at 640 pixels, against a
// plain full decode of the same file by Qt followed by a smooth QImage::scaled: the preview's path
// opens the file as an untrusted one and keeps transparency, and decodes a JPEG at a reduced scale.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <filesystem>
#include <string>

#include "ProductUI/Widgets/ShotPreview/ShotThumbnailLoader.h"
#include "QuorvelCore/Product/NumberLocale.h"

namespace quorvel {
namespace {

// Draws a synthetic desktop once, saves it as PNG and JPEG in the temporary folder, and times two
// ways of getting a small picture from each file. Both ways ask the same function for the file
// before their loop starts, so drawing and encoding are not measured. Each iteration begins again
// from the file on disk.
constexpr int shotWidth = 5120;
constexpr int shotHeight = 2880;

// A desktop: a gradient backdrop and windows full of lines of "text", as screenshots compress.
QImage desktopPicture() {
  QImage picture(shotWidth, shotHeight, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient backdrop(0, 0, shotWidth, shotHeight);
  backdrop.setColorAt(0, QColor(0x2E, 0x6B, 0x8F));
  backdrop.setColorAt(1, QColor(0x8A, 0x5C, 0x9E));
  painter.fillRect(picture.rect(), backdrop);
  for (int window = 0; window < 6; ++window) {
    // Each window is shifted by 700 and 300 pixels from the last, so they overlap. The sixth
    // starts at 3700, 1650 and would end at 5500, 2950; the painter clips what lies outside the
    // picture.
    const QRect frame(200 + window * 700, 150 + window * 300, 1800, 1300);
    painter.fillRect(frame, QColor(0xF7, 0xF7, 0xF5));
    painter.fillRect(QRect(frame.topLeft(), QSize(frame.width(), 48)), QColor(0xDD, 0xDD, 0xDA));
    for (int line = 0; line < 40; ++line) {
      for (int word = 0; word < 14; ++word) {
        const int length = 40 + (word * 37 + line * 13) % 70;
        painter.fillRect(QRect(frame.x() + 30 + word * 125, frame.y() + 80 + line * 30, length, 14),
                         QColor(0x22 + word * 5, 0x22, 0x22 + line * 3));
      }
    }
  }
  return picture;
}

const std::filesystem::path& shotFile(const char* format) {
  // Made once and never deleted. Qt keeps references to argc and argv, which is why they are
  // static. The locale is set after construction because QCoreApplication takes it from the
  // environment on Unix.
  static QCoreApplication* application = [] {
    static int argc = 1;
    static char name[] = "ShotThumbnailBenchmark";
    static char* argv[] = {name, nullptr};
    auto* made = new QCoreApplication(argc, argv);
    NumberLocale::useC();
    return made;
  }();
  (void)application;
  static const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorvel-shot-thumbnails";
  static const std::filesystem::path png = folder / "shot.png";
  static const std::filesystem::path jpeg = folder / "shot.jpg";
  // The static initialiser writes both files on the first call, whichever format was asked for;
  // later calls only pick a path.
  static const bool written = [] {
    std::filesystem::create_directories(folder);
    const QImage picture = desktopPicture();
    return picture.save(QString::fromStdString(png.string()), "PNG") &&
           picture.save(QString::fromStdString(jpeg.string()), "JPEG", 90);
  }();
  (void)written;
  // Compares the text, not the pointers; anything but "PNG" gives the JPEG. The paths are static,
  // so the returned reference stays valid.
  return std::string(format) == "PNG" ? png : jpeg;
}

void previewThumbnail(benchmark::State& state, const char* format) {
  const std::filesystem::path& file = shotFile(format);
  for (auto _ : state) {
    const std::optional<QImage> thumbnail = ShotThumbnailLoader::picture(file, ShotThumbnailLoader::maxPixelSize);
    if (!thumbnail) state.SkipWithError("no thumbnail");
    benchmark::DoNotOptimize(thumbnail);
  }
}

void plainDecodeAndScale(benchmark::State& state, const char* format) {
  const QString file = QString::fromStdString(shotFile(format).string());
  for (auto _ : state) {
    const QImage full(file, format);
    // Keeping the aspect ratio turns 5120 × 2880 into 640 × 360. Scaling a null image gives a null
    // image, so the check below also catches a failed decode.
    const QImage scaled = full.scaled(640, 640, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) state.SkipWithError("no picture");
    benchmark::DoNotOptimize(scaled);
  }
}

// The captured string selects the file, and each "/reference" entry reads the same file as the
// entry it is compared with.
BENCHMARK_CAPTURE(previewThumbnail, png, "PNG")->Name("shot thumbnail 5K png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainDecodeAndScale, png, "PNG")
    ->Name("shot thumbnail 5K png/reference")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(previewThumbnail, jpeg, "JPEG")->Name("shot thumbnail 5K jpeg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainDecodeAndScale, jpeg, "JPEG")
    ->Name("shot thumbnail 5K jpeg/reference")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
