#pragma once
// The video area of an opened recording: the playback's moving picture when it offers one, else the
// recording's poster thumbnail, else the video symbol; when playback failed, only a sentence saying so.
// The picture's host is made anew whenever the picture comes back after a failure, and takes the
// playback's sink from any earlier host.
#include <memory>
#include <optional>

#include <QWidget>

#include "ProductUI/Models/Detail/LibraryPlayback.h"
#include "ProductUI/Thumbnails/LibraryThumbnail.h"

namespace quorvel {

class VideoFrameView;

class LibraryPlayerView final : public QWidget {
 public:
  enum class Shows { failure, picture, poster, symbol };

  static constexpr double cornerRadius = 8;

  LibraryPlayerView(std::shared_ptr<LibraryPlayback> playback, bool failed, std::optional<LibraryThumbnail> poster,
                    const QString& label, QWidget* parent = nullptr);
  ~LibraryPlayerView() override;

  void setFailed(bool failed);
  Shows shows() const;
  // The picture's host while the picture shows.
  VideoFrameView* host() const { return host_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void follow();

  std::shared_ptr<LibraryPlayback> playback_;
  bool failed_;
  std::optional<LibraryThumbnail> poster_;
  QString label_;
  VideoFrameView* host_ = nullptr;
};

}  // namespace quorvel
