/*
 * Measures every cap once in the constructor and paints from those measurements. texts_ and rects_
 * run in parallel, modifiers first and the key last, so one index finds both a cap's text and its
 * place. The size hint comes from the same rectangles, which start at zero; painting only shifts
 * them down.
 */
#include "ProductUI/Widgets/Settings/KeyCapsView.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {
namespace {

// Read as plain text whose name is the keys in words; the caps have no element of their own.
QAccessibleInterface* keyCapsAccessible(const QString&, QObject* object) {
  // Qt offers the factory objects of other classes too; null leaves those to other factories.
  auto* view = dynamic_cast<KeyCapsView*>(object);
  if (view == nullptr) return nullptr;
  return new QAccessibleWidget(view, QAccessible::StaticText);
}

}  // namespace

KeyCapsView::KeyCapsView(const ShortcutKeys& keys, QWidget* parent) : QWidget(parent) {
  // The static local installs the factory once per process, however many views are made.
  static const bool installed = [] {
    QAccessible::installFactory(keyCapsAccessible);
    return true;
  }();
  (void)installed;
  for (const ShortcutKeys::Modifier modifier : keys.modifiers()) {
    texts_.push_back(QString::fromStdString(L10n::Shell::modifierName(modifier).resolved()));
  }
  texts_.push_back(QString::fromStdString(keys.key()));
  // Set before measuring, because the painter starts with the widget's font and the caps must fit
  // that one.
  setFont(textFont(TextStyle::body, QFont::Medium));
  const QFontMetrics metrics(font());
  const int side = std::max(minimumCapSide, metrics.height());
  int left = 0;
  for (const QString& text : texts_) {
    // A text 30 wide gets a cap of 30 + 2 * 6 = 42 and the next cap starts at 46; a text 10 wide
    // would need 22 and gets the minimum of 26.
    const int width = std::max(minimumCapSide, metrics.horizontalAdvance(text) + 2 * capPadding);
    rects_.emplace_back(left, 0, width, side);
    left += width + capSpacing;
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(QString::fromStdString(L10n::Shell::spoken(keys)));
}

// The key adds a cap even without modifiers, so front() and back() exist. Caps 42 and 26 wide give
// 42 + 4 + 26 = 72.
QSize KeyCapsView::sizeHint() const { return QRect(rects_.front().topLeft(), rects_.back().bottomRight()).size(); }

void KeyCapsView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const RoundedShape shape = RoundedShape::roundedRectangle(capCornerRadius);
  // The row sits in the middle of whatever height it is given.
  const int top = (height() - sizeHint().height()) / 2;
  painter.setPen(Palette::color(Palette::Token::textPrimary));
  for (std::size_t index = 0; index < rects_.size(); ++index) {
    const QRectF cap = QRectF(rects_[index].translated(0, top));
    painter.fillPath(shape.path(cap), Palette::color(Palette::Token::card));
    painter.fillPath(shape.borderBand(cap, 1), Palette::color(Palette::Token::hairline));
    painter.drawText(cap, Qt::AlignCenter, texts_[static_cast<qsizetype>(index)]);
  }
}

}  // namespace quorvel
