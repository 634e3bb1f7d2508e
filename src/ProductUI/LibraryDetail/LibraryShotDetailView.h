#pragma once
// An opened picture item (a screenshot, a GIF, or a series shown by its cover): the picture in a
// zoomable, scrolled area with the word boxes and the found words marked, a bar with the zoom controls
// and the word highlighting switch, and for screenshots the recognised text beside it.
//
// The picture shown is the full picture once loaded, the cached 400-pixel thumbnail until then, laid
// out at the item's full pixel size either way, so that nothing moves when the full picture arrives.
// The full picture loads again, the old one staying on screen, when the item's file or its marked-up
// revision changes; a load that is overtaken is dropped. Main executor only.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>

#include "ProductUI/LibraryDetail/LibraryDetailContents.h"
#include "ProductUI/LibraryDetail/LibraryShotPictureArea.h"
#include "ProductUI/Thumbnails/LibraryThumbnail.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

class QCheckBox;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace quorvel {

class LibraryShotCanvas;
class LibraryShotTextPane;

class LibraryShotDetailView final : public LibraryDetailContent {
 public:
  // What restarts the full picture's load.
  struct PictureKey {
    Uuid id;
    std::int64_t sizeBytes = 0;
    std::int64_t revision = 0;
    bool operator==(const PictureKey&) const = default;
  };

  // The full picture's longer side at most.
  static constexpr std::int64_t fullPixelSize = 8192;
  static constexpr std::int64_t cachedPixelSize = 400;

  // The room for the picture in a picture column of that size: inside the padding, above the control
  // bar, each side at least 1.
  static PictureSize container(double columnWidth, double columnHeight);

  LibraryShotDetailView(std::shared_ptr<LibraryShotDetailModel> model, const LibraryItem& item,
                        const LibraryDetailContext& context, QWidget* parent = nullptr);
  ~LibraryShotDetailView() override;

  void itemChanged(const LibraryItem& item) override;
  void keysRouteChanged() override;

  const PictureLayout& layout() const { return layout_; }
  bool isUnreadable() const { return unreadable_; }
  // Notices announced so far.
  int announcements() const { return announcements_; }
  LibraryShotCanvas* canvas() const { return canvas_; }
  LibraryShotPictureArea* pictureArea() const { return area_; }
  // The picture, the unreadable sentence or the kind's symbol.
  QWidget* shownVariant() const;
  QLabel* unreadableText() const { return unreadableText_; }
  QToolButton* zoomOutButton() const { return zoomOut_; }
  QToolButton* zoomInButton() const { return zoomIn_; }
  QToolButton* fitButton() const { return fit_; }
  QToolButton* actualSizeButton() const { return actualSize_; }
  QLabel* zoomText() const { return zoomText_; }
  // Screenshots only.
  QCheckBox* highlightSwitch() const { return highlight_; }
  LibraryShotTextPane* textPane() const { return pane_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PictureKey pictureKey() const;
  void startTextTask();
  void startPictureTask();
  static Task<void> loadPicture(QPointer<LibraryShotDetailView> view, std::shared_ptr<LibraryThumbnailCache> thumbnails,
                                LibraryItem item, std::uint64_t turn);
  void relayout();
  void zoom(LibraryShotPictureArea::ZoomKey key);
  void noticeChanged();

  std::shared_ptr<LibraryShotDetailModel> model_;
  LibraryItem item_;
  LibraryDetailContext context_;
  std::optional<LibraryThumbnail> whole_;
  bool unreadable_ = false;
  PictureLayout layout_;
  std::optional<PictureKey> loadingKey_;
  std::uint64_t pictureTurn_ = 0;
  std::optional<TaskHandle<void>> textTask_;
  std::optional<TaskHandle<void>> pictureTask_;
  std::optional<LibraryShotNotice> lastNotice_;
  int announcements_ = 0;

  QWidget* column_ = nullptr;
  QStackedWidget* variants_ = nullptr;
  LibraryShotPictureArea* area_ = nullptr;
  LibraryShotCanvas* canvas_ = nullptr;
  QLabel* unreadableText_ = nullptr;
  QLabel* symbol_ = nullptr;
  QToolButton* zoomOut_ = nullptr;
  QToolButton* zoomIn_ = nullptr;
  QToolButton* fit_ = nullptr;
  QToolButton* actualSize_ = nullptr;
  QLabel* zoomText_ = nullptr;
  QCheckBox* highlight_ = nullptr;
  LibraryShotTextPane* pane_ = nullptr;
  QPointer<LibraryKeysFocus> focus_;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
