#pragma once
// The library window: a header (kind filter, item actions, search field), the content (the opened
// item's detail, the search results, the grid or an empty state), and a status line (counts, the last
// notice, the selected item's reading). Everything shown comes from the library window model and
// every control calls one of its operations; the window keeps no library state. It also asks before
// moving items to the trash, announces notices to assistive technologies and carries the library's
// menu commands.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include "ProductUI/Models/Library/LibraryWindowModel.h"
#include "ProductUI/Thumbnails/LibraryThumbnailCache.h"
#include "ProductUI/Widgets/Library/LibraryCommands.h"
#include "ProductUI/Widgets/Library/LibraryKeysRoute.h"
#include "ProductUI/Widgets/Library/LibraryOpenedDetail.h"

class QButtonGroup;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace quorvel {

class LibraryGridView;
class LibraryQuickLookWindow;
class LibrarySearchFieldView;

class LibraryWindowView final : public QMainWindow {
 public:
  // Builds the detail of an opened item; without one, opening means the quick preview.
  using DetailBuilder = LibraryOpenedDetail::Builder;

  // What the content area shows; a change of it replaces the content.
  struct Content {
    enum class Kind {
      detail,
      searchFound,
      searchNothing,
      searchUnavailable,
      loading,
      unavailable,
      grid,
      noItems,
      nothingForFilter
    };
    Kind kind = Kind::loading;
    std::string words = {};
    LibraryFilter filter = LibraryFilter::all;
    // The capture shortcut's text that the empty library names.
    std::optional<std::string> shortcut = std::nullopt;
    bool operator==(const Content&) const = default;
  };

  LibraryWindowView(Executor& mainExecutor, std::shared_ptr<LibraryWindowModel> model,
                    std::shared_ptr<LibraryThumbnailCache> thumbnails, DetailBuilder detail = nullptr,
                    QWidget* parent = nullptr);
  ~LibraryWindowView() override;

  static constexpr char sceneIdentifier[] = "main";

  Content content() const;
  QWidget* contentView() const { return content_; }
  LibrarySearchFieldView* searchField() const { return searchField_; }
  // The actions of the header and the actions menu: the model's, without open when there is no detail.
  std::vector<LibraryAction> shownActions() const;
  QString countText() const;
  QString remarkText() const;
  std::optional<LibraryFindAction> findAction() const;
  LibraryCommands& commands() const { return *commands_; }
  QMessageBox* trashDialog() const { return trashDialog_; }
  LibraryQuickLookWindow* quickLook() const { return quickLook_; }
  // Notices announced so far, for assistive technologies.
  int announcements() const { return announcements_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildHeader(QVBoxLayout& column);
  void updateContent();
  void updateDetail();
  void updateHeader();
  void updateStatus();
  void updateTrashDialog();
  void noticeChanged();
  void fitActions();
  std::optional<LibraryKeysRoute> keysRoute() const;

  Executor& main_;
  std::shared_ptr<LibraryWindowModel> model_;
  std::shared_ptr<LibraryThumbnailCache> thumbnails_;
  DetailBuilder detail_;
  QWidget* header_ = nullptr;
  QButtonGroup* filters_ = nullptr;
  std::vector<std::pair<LibraryAction, QToolButton*>> actionButtons_;
  QToolButton* actionsMenu_ = nullptr;
  LibrarySearchFieldView* searchField_ = nullptr;
  QWidget* contentHolder_ = nullptr;
  QPointer<QWidget> content_;
  std::optional<Content> shown_;
  QPointer<LibraryKeysFocus> gridFocus_;
  QPointer<LibraryOpenedDetail> detailView_;
  QLabel* count_ = nullptr;
  QLabel* remark_ = nullptr;
  QPointer<QMessageBox> trashDialog_;
  LibraryQuickLookWindow* quickLook_ = nullptr;
  LibraryCommands* commands_ = nullptr;
  std::optional<LibraryWindowNotice> lastNotice_;
  int announcements_ = 0;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
