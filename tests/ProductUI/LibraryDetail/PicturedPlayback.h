#pragma once
// A playback that shows pictures: the test's fake playback, with one video sink for its life into which
// the test pushes frames of one colour.
#include <memory>

#include <QColor>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include "ProductUI/LibraryDetail/LibraryPlaybackPicturing.h"
#include "ProductUI/Models/Doubles/FakeLibraryPlayback.h"

namespace quorvel::samples {

class PicturedPlayback final : public LibraryPlayback, public LibraryPlaybackPicturing {
 public:
  explicit PicturedPlayback(std::shared_ptr<FakeLibraryPlayback> playback) : playback(std::move(playback)) {}

  void load(const std::filesystem::path& file) override { playback->load(file); }
  void play() override { playback->play(); }
  void pause() override { playback->pause(); }
  void seek(double seconds) override { playback->seek(seconds); }
  void unload() override { playback->unload(); }
  AsyncStream<LibraryPlaybackEvent> events() override { return playback->events(); }

  QVideoSink* makePictureLayer() override {
    ++layersAsked;
    return &sink;
  }

  void push(QSize size, QColor color) {
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRA8888));
    frame.map(QVideoFrame::WriteOnly);
    const QRgb pixel = color.rgba();
    for (int y = 0; y < size.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(frame.bits(0) + y * frame.bytesPerLine(0));
      std::fill(row, row + size.width(), pixel);
    }
    frame.unmap();
    sink.setVideoFrame(frame);
  }

  std::shared_ptr<FakeLibraryPlayback> playback;
  QVideoSink sink;
  int layersAsked = 0;
};

}  // namespace quorvel::samples
