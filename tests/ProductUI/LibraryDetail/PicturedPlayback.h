#pragma once
// A playback that shows pictures: the test's fake playback, with one moving picture for its life into
// which the test pushes pictures of one colour.
#include <memory>

#include <QColor>
#include <QImage>

#include "ProductUI/LibraryDetail/LibraryPlaybackPicturing.h"
#include "ProductUI/Models/Doubles/FakeLibraryPlayback.h"
#include "ProductUI/Widgets/Library/MoviePicture.h"

namespace quorvel::samples {

class PicturedPlayback final : public LibraryPlayback, public LibraryPlaybackPicturing {
 public:
  explicit PicturedPlayback(std::shared_ptr<FakeLibraryPlayback> playback) : playback(std::move(playback)) {
    picture.setSource(&still);
  }

  void load(const std::filesystem::path& file) override { playback->load(file); }
  void play() override { playback->play(); }
  void pause() override { playback->pause(); }
  void seek(double seconds) override { playback->seek(seconds); }
  void unload() override { playback->unload(); }
  AsyncStream<LibraryPlaybackEvent> events() override { return playback->events(); }

  MoviePicture* makePictureLayer() override {
    ++layersAsked;
    return &picture;
  }

  void push(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    still.set(image);
    picture.redraw();
  }

  std::shared_ptr<FakeLibraryPlayback> playback;
  StillPicture still;
  MoviePicture picture;
  int layersAsked = 0;
};

}  // namespace quorvel::samples
