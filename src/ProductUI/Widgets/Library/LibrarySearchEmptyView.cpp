/*
 * Turns a search's outcome into the texts of a placeholder that fills the widget. content()
 * chooses the wording and whether there is a button, while the constructor chooses what the button
 * does, so both have to tell the cases apart in the same way.
 */
#include "ProductUI/Widgets/Library/LibrarySearchEmptyView.h"

#include <QVBoxLayout>

#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Search/LibrarySearchTexts.h"

namespace quorvel {

ContentUnavailableView::Content LibrarySearchEmptyView::content(const Kind& kind) {
  const auto text = [](const LocalizedText& localized) { return QString::fromStdString(localized.resolved()); };
  if (kind.kind == Kind::Case::unavailable) {
    return {QStringLiteral("exclamationmark.triangle"), text(L10n::Library::searchUnavailableTitle()),
            text(L10n::Library::unavailableMessage()), QString(), text(L10n::Library::tryAgain())};
  }
  // With every kind already searched there is nothing wider to offer, so the button stays absent.
  std::optional<QString> button;
  if (kind.filter != LibraryFilter::all) button = text(L10n::Library::searchAll());
  return {QStringLiteral("magnifyingglass"), text(L10n::Library::searchNoneTitle()),
          text(L10n::Library::searchNone(kind.words, kind.filter)), QString(), button};
}

LibrarySearchEmptyView::LibrarySearchEmptyView(Kind kind, bool isRoomy, std::function<void()> searchAll,
                                               std::function<void()> tryAgain, QWidget* parent)
    : QWidget(parent) {
  ContentUnavailableView::Content shown = content(kind);
  if (!isRoomy) shown.symbol.clear();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // One action is handed on, and searchAll goes along even when content() gave no button for it.
  presentation_ = new ContentUnavailableView(
      std::move(shown), isRoomy, kind.kind == Kind::Case::unavailable ? std::move(tryAgain) : std::move(searchAll),
      this);
  column->addWidget(presentation_);
}

}  // namespace quorvel
