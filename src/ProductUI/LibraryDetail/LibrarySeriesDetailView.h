#pragma once
// An opened series of screenshots: the current picture, large, over a bar with Previous and Next, the
// picture's number and time, Copy and Show in Files; beside it the text lines that were on screen while
// that picture was the latest, and the last notice. The full picture of each step loads anew (the
// previous one staying until it arrives); only the last step's load is shown. The view itself is the
// opened item's keyboard target, so that the arrows step and nothing behind the detail hears the keys.
// Main executor only.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>

#include "ProductUI/LibraryDetail/LibraryDetailContents.h"
#include "ProductUI/Thumbnails/LibraryThumbnail.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

class QLabel;
class QProgressBar;
class QStackedWidget;
class QTextEdit;
class QToolButton;

namespace quorvel {

class FittedPictureView;
class TokenLabel;

class LibrarySeriesDetailView final : public LibraryDetailContent {
 public:
  static constexpr int sideWidth = 340;

  LibrarySeriesDetailView(std::shared_ptr<LibrarySeriesDetailModel> model, const LibraryItem& item,
                          const LibraryDetailContext& context, QWidget* parent = nullptr);
  ~LibrarySeriesDetailView() override;

  void itemChanged(const LibraryItem& item) override;
  void keysRouteChanged() override;

  bool isUnreadable() const { return unreadable_; }
  int announcements() const { return announcements_; }
  // The picture, the busy bar or the unreadable sentence.
  QWidget* shownVariant() const;
  FittedPictureView* picture() const { return picture_; }
  QProgressBar* busy() const { return busy_; }
  QLabel* unreadableText() const { return unreadableText_; }
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }
  QToolButton* copyButton() const { return copy_; }
  QToolButton* revealButton() const { return reveal_; }
  QLabel* counter() const { return counter_; }
  QLabel* time() const { return time_; }
  QLabel* noText() const { return noText_; }
  QTextEdit* lines() const { return lines_; }
  TokenLabel* notice() const { return notice_; }

 private:
  void startSeriesTask();
  void follow();
  static Task<void> loadPicture(QPointer<LibrarySeriesDetailView> view,
                                std::shared_ptr<LibraryThumbnailCache> thumbnails, LibraryItem item,
                                std::uint64_t turn);
  void noticeChanged();

  std::shared_ptr<LibrarySeriesDetailModel> model_;
  LibraryItem item_;
  LibraryDetailContext context_;
  std::optional<LibraryThumbnail> whole_;
  bool unreadable_ = false;
  // The picture whose full load runs or ran last.
  std::optional<Uuid> loading_;
  std::uint64_t pictureTurn_ = 0;
  std::optional<TaskHandle<void>> seriesTask_;
  std::optional<TaskHandle<void>> pictureTask_;
  std::optional<LibrarySeriesNotice> lastNotice_;
  int announcements_ = 0;

  QStackedWidget* variants_ = nullptr;
  FittedPictureView* picture_ = nullptr;
  QProgressBar* busy_ = nullptr;
  QLabel* unreadableText_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  QLabel* counter_ = nullptr;
  QLabel* time_ = nullptr;
  QToolButton* copy_ = nullptr;
  QToolButton* reveal_ = nullptr;
  QLabel* noText_ = nullptr;
  QTextEdit* lines_ = nullptr;
  TokenLabel* notice_ = nullptr;
  QPointer<LibraryKeysFocus> focus_;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
