#pragma once
// The quick preview of the library window: a window showing the picture of the file the window model
// names, among the selected files, which the arrow keys step through. It opens centred over the library
// window. Closing it, or Escape or Space, closes the preview through the model. Pictures come from the
// thumbnail cache's source at full size; a recording shows its still frame until its movie plays, once,
// with its sound.
#include <cstdint>
#include <memory>
#include <optional>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "ProductUI/Models/Library/LibraryWindowModel.h"
#include "ProductUI/Thumbnails/LibraryThumbnailCache.h"

namespace quorvel {

class MoviePicture;
class MoviePlayer;
class VideoFrameView;

class LibraryQuickLookWindow final : public QWidget {
 public:
  static constexpr std::int64_t previewPixelSize = 8192;

  LibraryQuickLookWindow(Executor& mainExecutor, std::shared_ptr<LibraryWindowModel> model,
                         std::shared_ptr<LibraryThumbnailCache> thumbnails, QWidget* parent = nullptr);
  ~LibraryQuickLookWindow() override;

  const QImage& shown() const { return shown_; }
  // The playing recording's picture; none for other files.
  VideoFrameView* movie() const { return movie_; }
  // Steps to the previous or next selected file.
  void step(int by);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void follow();
  void play(const LibraryItem& item);
  void stopMovie();
  QRectF pictureArea() const;
  static Task<void> load(QPointer<LibraryQuickLookWindow> window, std::shared_ptr<LibraryThumbnailCache> thumbnails,
                         LibraryItem item, std::uint64_t turn);

  Executor& main_;
  std::shared_ptr<LibraryWindowModel> model_;
  std::shared_ptr<LibraryThumbnailCache> thumbnails_;
  std::optional<std::filesystem::path> showing_;
  std::uint64_t turn_ = 0;
  QImage shown_;
  const std::unique_ptr<MoviePicture> picture_;
  std::unique_ptr<MoviePlayer> player_;
  VideoFrameView* movie_ = nullptr;
  std::optional<TaskHandle<void>> loading_;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
