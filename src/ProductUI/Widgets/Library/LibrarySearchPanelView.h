#pragma once
// The floating search panel's card, 640 wide: the field, the hint or the results (the list at most 336
// high, scrolling beyond), and a legend of the keys. Its height follows its content, and it reports its
// size to the panel. Everything shown comes from the search panel model.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "ProductUI/Models/Search/LibrarySearchPanelModel.h"
#include "ProductUI/Models/Texts/Calendar.h"
#include "ProductUI/Thumbnails/LibraryThumbnailCache.h"

class QLabel;
class QVBoxLayout;

namespace quorvel {

class LibrarySearchFieldView;

class LibrarySearchPanelView final : public QWidget {
 public:
  static constexpr int cardWidth = 640;
  static constexpr int fieldRowHeight = 56;
  static constexpr int resultsMaximumHeight = 336;
  static constexpr double cornerRadius = 14;

  LibrarySearchPanelView(Executor& mainExecutor, std::shared_ptr<LibrarySearchPanelModel> model,
                         std::shared_ptr<LibraryThumbnailCache> thumbnails, Calendar calendar,
                         std::function<void(QSize)> onSize, QWidget* parent = nullptr);
  ~LibrarySearchPanelView() override;

  LibrarySearchFieldView* field() const { return field_; }
  QWidget* results() const { return results_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void updateResults();
  int resultsHeight() const;

  Executor& main_;
  std::shared_ptr<LibrarySearchPanelModel> model_;
  std::shared_ptr<LibrarySearchModel> search_;
  std::shared_ptr<LibraryThumbnailCache> thumbnails_;
  Calendar calendar_;
  std::function<void(QSize)> onSize_;
  LibrarySearchFieldView* field_ = nullptr;
  QVBoxLayout* resultsHolder_ = nullptr;
  QWidget* results_ = nullptr;
  QLabel* legend_ = nullptr;
  std::optional<LibrarySearchModel::Phase> shownPhase_;
  std::string shownWords_;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
