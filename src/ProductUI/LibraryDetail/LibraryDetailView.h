#pragma once
// The frame around an opened library item: a header (Back, the file name, the capture date), a
// hairline, and the content view of the item's kind below. The library window keeps one frame while
// items stay open. The frame asks the detail models for the item's model at every change of what is
// open and remakes its content only when the identity of the open detail changes (another item, hit,
// first-match second or opening, or another model); a changed value of the same item reaches the
// content as it is. Changes arriving in one turn are shown together on the next, so that an opening,
// which changes the item, the hit and the count one after another, makes one model and one view.
//
// The frame closes the item's model when it leaves (the window hides it before letting it go) and when
// the window closes, which also leaves the detail.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>

#include "ProductUI/LibraryDetail/LibraryDetailContents.h"
#include "ProductUI/Widgets/Library/LibraryOpenedDetail.h"

class QLabel;
class QPushButton;
class QTimer;

namespace quorvel {

class MiddleElidedLabel;

class LibraryDetailView final : public LibraryOpenedDetail {
 public:
  // The identity of the shown content.
  struct DetailKey {
    Uuid id;
    // The hit's identifier: the item's and its source's.
    std::optional<std::string> hit;
    // Where the hit's first match begins, when it has a time.
    std::optional<double> second;
    std::int64_t opening = 0;

    static DetailKey of(const Opened& opened);
    bool operator==(const DetailKey&) const = default;
  };

  LibraryDetailView(Executor& mainExecutor, Executor& work, std::shared_ptr<LibraryDetailModels> models,
                    std::shared_ptr<LibraryThumbnailCache> thumbnails, Calendar calendar,
                    LibraryDetailContents contents, std::function<void()> back, LibraryKeysFocus::RouteSource keys,
                    QWidget* parent = nullptr);
  ~LibraryDetailView() override;

  // The library window's builder of frames over these parts.
  static Builder builder(Executor& mainExecutor, Executor& work, std::shared_ptr<LibraryDetailModels> models,
                         std::shared_ptr<LibraryThumbnailCache> thumbnails, Calendar calendar,
                         LibraryDetailContents contents, std::function<void()> back);

  void open(const Opened& opened) override;
  void keysRouteChanged() override;

  LibraryDetailContent* content() const { return content_; }
  QPushButton* backButton() const { return back_; }
  QString titleText() const;
  QString dateText() const;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void render();
  void dropContent();
  void leave();

  std::shared_ptr<LibraryDetailModels> models_;
  LibraryDetailContext context_;
  LibraryDetailContents contents_;
  std::function<void()> backAction_;
  std::optional<Opened> opened_;
  std::optional<DetailKey> shownKey_;
  std::optional<LibraryDetailModels::Detail> shownModel_;
  bool left_ = false;
  QTimer* render_ = nullptr;
  QPushButton* back_ = nullptr;
  MiddleElidedLabel* title_ = nullptr;
  QLabel* date_ = nullptr;
  QWidget* contentHolder_ = nullptr;
  QPointer<LibraryDetailContent> content_;
};

}  // namespace quorvel
