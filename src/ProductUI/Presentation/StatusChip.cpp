#include "ProductUI/Presentation/StatusChip.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <utility>

#include "ProductUI/Presentation/StatusDot.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Panels/PanelMarking.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"

namespace quorvel {
namespace {

constexpr int chipPadding = 10;
constexpr int chipSymbolGap = 6;

QFont chipFont() {
  QFont font = textFont(TextStyle::callout);
  font.setFamily(MonoClockLabel::fontFamily());
  return font;
}

// The dot, and the gap after it when a title follows.
int chipDotWidth(const QString& title) {
  return title.isEmpty() ? statusDotDiameter : statusDotDiameter + statusDotGap;
}

}  // namespace

StatusChip::StatusChip(std::function<void()> activated, QMenu* menu) : activated_(std::move(activated)), menu_(menu) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_X11NetWmWindowTypeUtility);
  setFocusPolicy(Qt::NoFocus);
  setFont(chipFont());
  markPanel(*this);
  const auto replace = [this] {
    if (isVisible()) place();
  };
  QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, replace);
  QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, this, replace);
}

void StatusChip::update(const StatusItemLook& look) {
  look_ = look;
  setToolTip(QStringLiteral("<p style='white-space:pre'>%1<br>%2</p>")
                 .arg(look.label.toHtmlEscaped(), look.help.toHtmlEscaped()));
  setAccessibleName(look.label);
  place();
  show();
  QWidget::update();
}

// The chip's own geometry, known from the moment it is placed. Not its frame's: it has none, yet Qt reads a
// frame's extent from whatever frame a window manager holds the chip in when asked, and while the manager
// is still taking the chip in that can be one not sized yet (1 x 1), which Qt then keeps until the chip
// next moves; the controls opened under it would stand beside the chip.
QRect StatusChip::anchor() const { return geometry(); }

QString StatusChip::shownTitle() const {
  return QFontMetrics(font()).elidedText(look_.title, Qt::ElideRight, widestTitle);
}

QSize StatusChip::sizeHint() const {
  const int title = QFontMetrics(font()).horizontalAdvance(shownTitle());
  return {chipPadding + chipDotWidth(look_.title) + title + chipSymbolGap + statusSymbolSide + chipPadding, height};
}

void StatusChip::place() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QSize size = sizeHint();
  const QRect usable = screen->availableGeometry();
  setGeometry(QRect(QPoint(usable.right() + 1 - margin - size.width(), usable.top() + margin), size));
  // Without a compositor a window cannot be see-through: its shape is cut to the capsule instead.
  setMask(QRegion(QRect(0, 0, height, height), QRegion::Ellipse) +
          QRegion(QRect(size.width() - height, 0, height, height), QRegion::Ellipse) +
          QRegion(QRect(height / 2, 0, size.width() - height, height)));
}

void StatusChip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(Palette::color(Palette::Token::hairline));
  painter.setBrush(Palette::color(Palette::Token::window));
  painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);

  const QFontMetrics metrics(font());
  const int baseline = (height + metrics.capHeight()) / 2;
  double x = chipPadding;
  painter.drawImage(QPointF(x, baseline - statusDotRise(font()) - statusDotDiameter),
                    statusDot(!look_.title.isEmpty(), devicePixelRatioF()));
  x += chipDotWidth(look_.title);
  painter.setPen(Palette::color(Palette::Token::textPrimary));
  const QString title = shownTitle();
  painter.drawText(QPointF(x, baseline), title);
  x += metrics.horizontalAdvance(title) + chipSymbolGap;
  painter.drawImage(QPointF(x, (height - statusSymbolSide) / 2.0),
                    statusSymbol(look_.symbol, Palette::color(Palette::Token::textPrimary), devicePixelRatioF()));
}

void StatusChip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  event->accept();
  if (activated_) activated_();
}

void StatusChip::contextMenuEvent(QContextMenuEvent* event) {
  if (menu_ == nullptr) return QWidget::contextMenuEvent(event);
  event->accept();
  menu_->popup(event->globalPos());
}

}  // namespace quorvel
