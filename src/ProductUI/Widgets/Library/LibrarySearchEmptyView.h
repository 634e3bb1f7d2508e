#pragma once
// What the library window and the search panel show in place of the results when a search found
// nothing (with a button that searches every kind when a filter was in force) or its answer is
// unavailable (with a button that asks again). Roomy in the window, compact without a symbol in the panel.
#include <functional>
#include <string>

#include <QWidget>

#include "LibraryIndex/Items/LibraryFilter.h"
#include "ProductUI/Widgets/Library/ContentUnavailableView.h"

namespace quorvel {

class LibrarySearchEmptyView final : public QWidget {
 public:
  struct Kind {
    enum class Case { nothingFound, unavailable };
    Case kind = Case::nothingFound;
    std::string words = {};
    LibraryFilter filter = LibraryFilter::all;
    bool operator==(const Kind&) const = default;
  };

  LibrarySearchEmptyView(Kind kind, bool isRoomy, std::function<void()> searchAll, std::function<void()> tryAgain,
                         QWidget* parent = nullptr);

  static ContentUnavailableView::Content content(const Kind& kind);
  ContentUnavailableView* presentation() const { return presentation_; }

 private:
  ContentUnavailableView* presentation_;
};

}  // namespace quorvel
