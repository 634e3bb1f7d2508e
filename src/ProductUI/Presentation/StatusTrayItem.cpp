/*
 * Draws a status item into the desktop's tray: update() paints an icon from the look's symbol,
 * sets the tool tip and shows the item. The last look is kept, so that a change of appearance can
 * repaint the same symbol in the new palette colours. Until the first update() there is no icon.
 */
#include "ProductUI/Presentation/StatusTrayItem.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <utility>

#include "ProductUI/Presentation/StatusDot.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"

namespace quorvel {
namespace {

// Trays scale their icons down from this side.
constexpr int trayIconSide = 32;
constexpr int trayDotDiameter = 12;

QIcon trayIcon(const QString& symbol) {
  QPixmap pixmap(trayIconSide, trayIconSide);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The symbol's box is 28 pixels square at the top left and the dot covers 20 to 32 on both axes,
  // so the dot must be painted second to lie on top.
  paintSymbol(painter, symbol, QRectF(0, 0, trayIconSide - 4, trayIconSide - 4), trayIconSide - 6,
              Palette::color(Palette::Token::textPrimary));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Palette::color(Palette::Token::recordingIndicator));
  painter.drawEllipse(
      QRectF(trayIconSide - trayDotDiameter, trayIconSide - trayDotDiameter, trayDotDiameter, trayDotDiameter));
  return QIcon(pixmap);
}

}  // namespace

StatusTrayItem::StatusTrayItem(std::function<void()> activated, QMenu* menu)
    : icon_(std::make_unique<QSystemTrayIcon>()) {
  if (menu != nullptr) icon_->setContextMenu(menu);
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                   [activated = std::move(activated)](QSystemTrayIcon::ActivationReason reason) {
                     if (reason == QSystemTrayIcon::Trigger) activated();
                   });
  Palette::applyInEveryAppearance(*icon_, [this] {
    // A null icon means no look has come yet, so there is no symbol to repaint.
    if (!icon_->icon().isNull()) icon_->setIcon(trayIcon(look_.symbol));
  });
}

StatusTrayItem::~StatusTrayItem() = default;

void StatusTrayItem::update(const StatusItemLook& look) {
  // Compared before look_ takes the new look; the null check draws the first icon even when its
  // symbol equals the default look's.
  if (look.symbol != look_.symbol || icon_->icon().isNull()) icon_->setIcon(trayIcon(look.symbol));
  icon_->setToolTip(look.label + QLatin1Char('\n') + look.help);
  look_ = look;
  icon_->show();
}

QRect StatusTrayItem::anchor() const { return icon_->geometry(); }

QIcon StatusTrayItem::icon() const { return icon_->icon(); }

QString StatusTrayItem::toolTip() const { return icon_->toolTip(); }

}  // namespace quorvel
