#pragma once
// The library grid: the shown items of the library window model, grouped by day under one header per
// day, in as many columns as fit. Painted over a scroll area (no widget per item), so that 100,000
// items scroll as smoothly as 100; only cells in and around the view keep picture state and loads.
// While it holds the keyboard, keys move the selection and run actions; clicks, drags and the context
// menu go through the pointer tracker. The grid keeps no library state of its own.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QAbstractScrollArea>
#include <QPointer>

#include "ProductUI/Models/Library/LibraryGridLayout.h"
#include "ProductUI/Models/Library/LibraryWindowModel.h"
#include "ProductUI/Widgets/Library/LibraryCellPictures.h"
#include "ProductUI/Widgets/Library/LibraryFileDrag.h"
#include "ProductUI/Widgets/Accessibility/PaintedListAccessible.h"
#include "ProductUI/Widgets/Library/LibraryGridCommand.h"
#include "ProductUI/Widgets/Library/LibraryMenuEntry.h"
#include "ProductUI/Widgets/Library/LibraryPointerTracker.h"

namespace quorvel {

class LibraryGridView final : public QAbstractScrollArea, public PaintedListSource {
 public:
  // Without a detail view of the window's own, opening an item means the quick preview.
  LibraryGridView(Executor& mainExecutor, std::shared_ptr<LibraryWindowModel> model,
                  std::shared_ptr<LibraryThumbnailCache> thumbnails, bool opensDetail, QWidget* parent = nullptr);
  ~LibraryGridView() override;

  const LibraryGridLayout& layout() const { return layout_; }
  LibraryWindowModel& model() const { return *model_; }
  // What assistive technologies see: the day headers and cells in view, in list order, a cell named by
  // its item's label and offering the grid's actions.
  std::vector<std::string> accessibleKeys() const override;
  bool accessibleEntry(const std::string& key, PaintedListEntry& entry) const override;
  QStringList accessibleActions(const std::string& key) const override;
  void doAccessibleAction(const std::string& key, const QString& action) override;
  const LibraryCellPictures& pictures() const { return pictures_; }
  void setDragStarter(LibraryDragStarter starter) { dragStarter_ = std::move(starter); }

  // The actions the grid offers: the model's, without open when the window has no detail view.
  std::vector<LibraryAction> gridActions() const;
  // Separators part the groups open/quick preview, annotate/export, copy/reveal, trash.
  std::vector<LibraryMenuEntry> selectionMenu() const;
  // The item to bring into view after a move; none for every other command.
  std::optional<Uuid> run(const LibraryGridCommand& command);
  void pressCell(LibraryPointerTracker::Press press, const Uuid& item);
  void pressBackground(LibraryPointerTracker::Press press);
  // Scrolls the least that shows the whole row of the item.
  void scrollToItem(const Uuid& item);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void relayout();
  // Keeps picture state for the cells within one view's height above and below the visible part.
  void followShownCells();
  std::optional<std::size_t> positionAt(const QPoint& viewportPoint) const;
  const LibraryItem* itemAtPosition(std::size_t position) const;
  void pressAt(const QPoint& viewportPoint, std::optional<LibraryPointerTracker::Press> press);
  void startDrag();
  static Task<void> prepareDrag(QPointer<LibraryGridView> grid, std::shared_ptr<LibraryWindowModel> model, Uuid item,
                                QImage picture, QRectF bounds);

  Executor& main_;
  std::shared_ptr<LibraryWindowModel> model_;
  bool opensDetail_;
  std::string locale_;
  LibraryGridLayout layout_;
  LibraryCellPictures pictures_;
  LibraryPointerTracker tracker_;
  std::optional<Uuid> pressedItem_;
  bool preparingDrag_ = false;
  LibraryDragStarter dragStarter_ = startLibraryFileDrag;
  // The worded times of the cells in and around the view, by item.
  struct WordedTime {
    std::chrono::system_clock::time_point at;
    QString text;
  };
  std::unordered_map<Uuid, WordedTime> times_;
  // The shown cells' pictures scaled to their frames once, not at every paint.
  struct ScaledPicture {
    qint64 source = 0;
    QSize size;
    QImage scaled;
  };
  std::optional<QImage> scaledPicture(const LibraryItem& item, const QRectF& cellFrame);
  std::unordered_map<Uuid, ScaledPicture> scaled_;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
