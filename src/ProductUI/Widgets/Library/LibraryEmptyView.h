#pragma once
// What the library window shows in place of the grid: the word of the loading state, or a symbol,
// title, message and at most one button when the library could not be opened, holds nothing, or the
// filter hides every item.
#include <functional>
#include <optional>
#include <string>

#include <QWidget>

#include "LibraryIndex/Items/LibraryFilter.h"
#include "ProductUI/Widgets/Library/ContentUnavailableView.h"

namespace quorvel {

class LibraryEmptyView final : public QWidget {
 public:
  struct Kind {
    enum class Case { noItems, nothingForFilter, unavailable, loading };
    Case kind = Case::loading;
    // The capture shortcut's text, for noItems.
    std::optional<std::string> shortcut = std::nullopt;
    LibraryFilter filter = LibraryFilter::all;

    static Kind noItems(std::optional<std::string> shortcut) { return {Case::noItems, std::move(shortcut)}; }
    static Kind nothingForFilter(LibraryFilter filter) { return {Case::nothingForFilter, std::nullopt, filter}; }
    static Kind unavailable() { return {Case::unavailable}; }
    static Kind loading() { return {Case::loading}; }

    bool operator==(const Kind&) const = default;
  };

  LibraryEmptyView(Kind kind, std::function<void()> showAll, std::function<void()> tryAgain, QWidget* parent = nullptr);

  const Kind& kind() const { return kind_; }
  // Symbol, texts and button of every kind but loading.
  static ContentUnavailableView::Content content(const Kind& kind);

 private:
  Kind kind_;
};

}  // namespace quorvel
