#pragma once
// The answer of a library search: a line naming the machine-made texts the results rest on, then one
// group per found item with its picture, a header, one row per place the words were found (the words
// marked) and a line counting the matches without a row. The selected row is tinted and scrolled into
// view when the selection changes; a click on a row chooses it. Painted over a scroll area; the search
// model holds every state.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractScrollArea>

#include "ProductUI/Models/Search/LibrarySearchModel.h"
#include "ProductUI/Widgets/Accessibility/PaintedListAccessible.h"
#include "ProductUI/Widgets/Library/LibraryCellPictures.h"

namespace quorvel {

class LibrarySearchResultsView final : public QAbstractScrollArea, public PaintedListSource {
 public:
  static constexpr double labelsHeight = 18;
  static constexpr double spacing = 14;
  static constexpr double headerHeight = 20;
  static constexpr double rowHeight = 28;
  static constexpr double rowStride = 32;
  static constexpr double pictureWidth = 96;
  static constexpr double pictureHeight = 72;

  LibrarySearchResultsView(Executor& mainExecutor, std::shared_ptr<LibrarySearchModel> search,
                           std::shared_ptr<LibraryThumbnailCache> thumbnails, Calendar calendar, double padding,
                           std::function<void(const LibrarySearchRow&)> onChoose, QWidget* parent = nullptr);
  ~LibrarySearchResultsView() override;

  // The height the content needs for these groups, rounded up to a whole point.
  static double height(const std::vector<LibrarySearchGroup>& groups, double padding);
  // The symbol of a row's source.
  static QString symbol(SearchSource source);

  // Where a row sits in the content; none for an identifier no row has.
  std::optional<QRectF> rowFrame(const std::string& rowID) const;
  const LibraryCellPictures& pictures() const { return pictures_; }

  // What assistive technologies see: each group's header (its title and application as one heading),
  // then its rows, each named by its label, selected as the model says and chosen by a press.
  std::vector<std::string> accessibleKeys() const override;
  bool accessibleEntry(const std::string& key, PaintedListEntry& entry) const override;
  QStringList accessibleActions(const std::string& key) const override;
  void doAccessibleAction(const std::string& key, const QString& action) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void relayout();
  void followShownPictures();
  void scrollToSelection();
  double groupHeight(const LibrarySearchGroup& group) const;

  std::shared_ptr<LibrarySearchModel> search_;
  Calendar calendar_;
  double padding_;
  std::function<void(const LibrarySearchRow&)> onChoose_;
  std::string locale_;
  LibraryCellPictures pictures_;
  std::vector<double> groupTops_;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
