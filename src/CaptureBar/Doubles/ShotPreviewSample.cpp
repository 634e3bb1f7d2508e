/*
 * Wires the preview model to in-memory services and leaves those services reachable. A caller can
 * therefore advance the clock, change the trash error or read the recorded files while the model
 * runs.
 */
#include "CaptureBar/Doubles/ShotPreviewSample.h"

#include <chrono>

namespace quorvel {

// The path and the capture time name the same moment, so a caption made from either agrees in UTC.
const SavedShot& ShotPreviewSample::shot() {
  static const SavedShot sample{
      .fileURL = "/nonexistent/Screenshot 2026-10-03 09.20.00.png",
      .capturedAt = std::chrono::system_clock::time_point(std::chrono::seconds(1'791'019'200)),
      .pixelWidth = 1200,
      .pixelHeight = 800,
      .sourceAppName = std::nullopt,
  };
  return sample;
}

// Members are initialized in the order they are declared, so `model` must stay last: it takes the
// other four. One `files` object serves copying, revealing and annotating, and a null in the
// annotating place means no Annotate.
ShotPreviewSample::ShotPreviewSample(Executor& main, bool annotates, PreviewAutoHide autoHide,
                                     std::optional<ShotTrashError> trashError, bool copies)
    : files(std::make_shared<FakeShotFiles>(copies)),
      trash(std::make_shared<FakeShotTrash>(trashError)),
      settings(std::make_shared<InMemoryCaptureSettings>(CaptureOptions{
          .format = ScreenshotFormat::png,
          .includesWindowShadow = true,
          .selfTimer = SelfTimer::off,
          .systemSound = RecordingIntent::SystemSound::none,
          .microphone = false,
          .entry = CaptureEntry::shot(ShotMode::area),
          .previewAutoHide = autoHide,
      })),
      clock(std::make_shared<ManualCountdownClock>()),
      model(ShotPreviewModel::make(main, files, files, trash, annotates ? files : nullptr, settings, clock)) {}

}  // namespace quorvel
