/*
 * Lays out the labels and the optional button once, in the constructor, and paints the symbol by
 * hand in a strip the layout leaves empty above the title. The constructor and paintEvent depend
 * on each other through the order of the layout's items and through the strip's height, so a
 * change to either has to be made in both.
 */
#include "ProductUI/Widgets/Library/ContentUnavailableView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {

namespace {

constexpr int unavailableSymbolSide = 44;

QLabel* plainLabel(const QString& text, const QFont& font, Palette::Token color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // QLabel otherwise guesses whether its text is rich, and a text that holds tags would be
  // rendered as markup.
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setWordWrap(true);
  Palette::setTokenColor(*label, QPalette::WindowText, color);
  return label;
}

}  // namespace

ContentUnavailableView::ContentUnavailableView(Content content, bool isRoomy, std::function<void()> onButton,
                                               QWidget* parent)
    : QWidget(parent), content_(std::move(content)), isRoomy_(isRoomy) {
  auto* column = new QVBoxLayout(this);
  column->setSpacing(isRoomy_ ? 8 : 6);
  // The stretch is item 0 and the 44 + 12 = 56 high space item 1, which makes the title item 2,
  // the index paintEvent looks up.
  if (isRoomy_) {
    column->addStretch(1);
    column->addSpacing(unavailableSymbolSide + 12);
  } else {
    column->setContentsMargins(24, 22, 24, 22);
  }
  column->addWidget(plainLabel(content_.title,
                               textFont(isRoomy_ ? TextStyle::title2 : TextStyle::headline, QFont::Bold),
                               Palette::Token::textPrimary, this));
  QLabel* message = plainLabel(content_.message, textFont(isRoomy_ ? TextStyle::body : TextStyle::callout),
                               Palette::Token::textSecondary, this);
  message->setAccessibleName(content_.spokenMessage.isEmpty() ? content_.message : content_.spokenMessage);
  column->addWidget(message);
  if (content_.button) {
    button_ = new QPushButton(*content_.button, this);
    // Called without a check, so content with a button needs a callable `onButton`.
    connect(button_, &QPushButton::clicked, this, [onButton = std::move(onButton)] { onButton(); });
    column->addSpacing(4);
    column->addWidget(button_, 0, Qt::AlignHCenter);
  }
  // Balances the stretch at the top, which keeps the whole group vertically centred.
  if (isRoomy_) column->addStretch(1);
}

void ContentUnavailableView::paintEvent(QPaintEvent*) {
  // The compact form has no strip to paint in, and its title is item 0 rather than 2.
  if (!isRoomy_ || content_.symbol.isEmpty() || !layout() || layout()->count() < 3) return;
  // The symbol sits in the space kept for it above the title.
  const QWidget* title = layout()->itemAt(2)->widget();
  if (!title) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Measured from the title's place, so it follows the layout at any height: a title at y 200 puts
  // the symbol from 144 to 188, with 12 free beneath it.
  const QRectF area(0, title->y() - unavailableSymbolSide - 12, width(), unavailableSymbolSide);
  paintSymbol(painter, content_.symbol, area, unavailableSymbolSide, Palette::color(Palette::Token::textTertiary));
}

}  // namespace quorvel
