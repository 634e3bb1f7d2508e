#pragma once
// A shot preview model on a manual main executor over in-memory files, trash and settings (auto-hide
// after five seconds), two sample shots, and where the preview's tests leave pictures for a person to
// look at: capture-preview/<name>.png under the build tree.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <memory>

#include "CaptureBar/Doubles/FakeShotFiles.h"
#include "CaptureBar/Doubles/FakeShotTrash.h"
#include "CaptureBar/Doubles/InMemoryCaptureSettings.h"
#include "CaptureBar/Doubles/ManualCountdownClock.h"
#include "CaptureBar/Shots/ShotPreviewModel.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel::testing {

inline const SavedShot firstPreviewShot{"/home/me/Pictures/first.png", {}, 1440, 900, "Example Notes"};
inline const SavedShot secondPreviewShot{"/home/me/Pictures/second.png", {}, 800, 1200, std::nullopt};

// A picture of a desktop: a backdrop with a light window.
inline QImage previewSamplePicture(int width, int height) {
  QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(0x5B, 0x7F, 0xA6));
  for (int y = height / 6; y < height / 2; ++y) {
    for (int x = width / 8; x < width / 2; ++x) picture.setPixelColor(x, y, QColor(0xF7, 0xF7, 0xF5));
  }
  return picture;
}

class ShotPreviewFixture : public ::testing::Test {
 protected:
  std::shared_ptr<ShotPreviewModel> makePreviewModel(bool annotates) {
    return ShotPreviewModel::make(main, files, files, trash, annotates ? files : nullptr, settings, clock);
  }

  void TearDown() override {
    model->dismiss();
    main.runUntilIdle();
  }

  void advance(double seconds) {
    clock->advance(seconds);
    main.runUntilIdle();
  }

  ManualExecutor main;
  std::shared_ptr<FakeShotFiles> files = std::make_shared<FakeShotFiles>(true);
  std::shared_ptr<FakeShotTrash> trash = std::make_shared<FakeShotTrash>(std::nullopt);
  std::shared_ptr<InMemoryCaptureSettings> settings = std::make_shared<InMemoryCaptureSettings>([] {
    CaptureOptions options;
    options.previewAutoHide = PreviewAutoHide::fiveSeconds;
    return options;
  }());
  std::shared_ptr<ManualCountdownClock> clock = std::make_shared<ManualCountdownClock>();
  std::shared_ptr<ShotPreviewModel> model = makePreviewModel(false);
};

}  // namespace quorvel::testing
