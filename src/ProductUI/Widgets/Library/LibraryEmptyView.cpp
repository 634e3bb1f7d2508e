/*
 * Turns a kind into texts, a symbol and an optional button in content(), then shows them in a
 * roomy ContentUnavailableView; loading skips both and gets a single centred label. The
 * constructor picks the one callback that fits the button's title. The kind is fixed at
 * construction, so another state needs a new view.
 */
#include "ProductUI/Widgets/Library/LibraryEmptyView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {

namespace {

QString emptyText(const LocalizedText& text) { return QString::fromStdString(text.resolved()); }

// With no default case a compiler can warn about a filter left out of the switch; the last return
// answers for a value outside the enumeration.
QString filterSymbol(LibraryFilter filter) {
  switch (filter) {
    case LibraryFilter::all:
      return QStringLiteral("photo.on.rectangle.angled");
    case LibraryFilter::screenshots:
      return QStringLiteral("photo");
    case LibraryFilter::recordings:
      return QStringLiteral("video");
    case LibraryFilter::gifs:
      return QStringLiteral("photo.stack");
  }
  return QStringLiteral("photo.on.rectangle.angled");
}

}  // namespace

ContentUnavailableView::Content LibraryEmptyView::content(const Kind& kind) {
  namespace Texts = L10n::Library;
  switch (kind.kind) {
    case Kind::Case::noItems: {
      // Resolved once and used for both the shown and the spoken text, so that the two come from
      // the same words. The other kinds leave the spoken text empty, which makes the view read out
      // the message itself.
      const std::string message = Texts::emptyMessage(kind.shortcut).resolved();
      return {QStringLiteral("photo.on.rectangle.angled"), emptyText(Texts::emptyTitle()),
              QString::fromStdString(message), QString::fromStdString(L10n::Shell::spoken(message)), std::nullopt};
    }
    case Kind::Case::nothingForFilter:
      // This button and the one for `unavailable` have to agree with the callback the constructor
      // chooses: showAll here, tryAgain there.
      return {filterSymbol(kind.filter), emptyText(Texts::emptyFilterTitle(kind.filter)),
              emptyText(Texts::emptyFilterMessage()), QString(), emptyText(Texts::showAll())};
    case Kind::Case::unavailable:
      return {QStringLiteral("exclamationmark.triangle"), emptyText(Texts::unavailableTitle()),
              emptyText(Texts::unavailableMessage()), QString(), emptyText(Texts::tryAgain())};
    // Has no content of its own and ends in the empty value below; the constructor returns before
    // it would ask for it.
    case Kind::Case::loading:
      break;
  }
  return {};
}

LibraryEmptyView::LibraryEmptyView(Kind kind, std::function<void()> showAll, std::function<void()> tryAgain,
                                   QWidget* parent)
    : QWidget(parent), kind_(std::move(kind)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  if (kind_.kind == Kind::Case::loading) {
    auto* word = new QLabel(emptyText(L10n::Library::loading()), this);
    word->setTextFormat(Qt::PlainText);
    word->setFont(textFont(TextStyle::callout));
    word->setAlignment(Qt::AlignCenter);
    Palette::setTokenColor(*word, QPalette::WindowText, Palette::Token::textSecondary);
    column->addWidget(word);
    return;
  }
  // The noItems kind is handed showAll as well, but it has no button that could run it.
  std::function<void()> action = kind_.kind == Kind::Case::unavailable ? std::move(tryAgain) : std::move(showAll);
  column->addWidget(new ContentUnavailableView(content(kind_), true, std::move(action), this));
}

}  // namespace quorvel
