/*
 * Turns SVG resources into symbols of a single colour. paintSymbol draws a cached renderer's
 * output into an off-screen image, recolours it and places it on the caller's painter; symbolIcon
 * uses it to fill a pixmap, and setSymbolIcon keeps a button's icon in step with the appearance.
 */
#include "ProductUI/Widgets/Look/SymbolIcon.h"

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {
namespace {

// Renderers are made once per symbol and kept; the interface draws them on the main thread only.
QSvgRenderer* renderer(const QString& name) {
  if (name.isEmpty()) return nullptr;
  static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
  auto found = renderers.find(name);
  if (found == renderers.end()) {
    auto made = std::make_shared<QSvgRenderer>(QStringLiteral(":/icons/%1.svg").arg(name));
    // A drawing that fails to load is stored as null, so it is not loaded again at each paint. The
    // cache owns the renderers; callers must not delete them.
    found = renderers.insert(name, made->isValid() ? made : nullptr);
  }
  return found->get();
}

}  // namespace

bool hasSymbol(const QString& name) { return renderer(name) != nullptr; }

void paintSymbol(QPainter& painter, const QString& name, const QRectF& area, double size, const QColor& color) {
  QSvgRenderer* svg = renderer(name);
  if (svg == nullptr || size <= 0) return;
  const double scale = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  // Rendered in device pixels to stay sharp: size 15 at scale 1.5 gives 22.5, so 23 pixels.
  const int pixels = std::max(1, static_cast<int>(std::ceil(size * scale)));
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter symbolPainter(&image);
    symbolPainter.setRenderHint(QPainter::Antialiasing);
    svg->render(&symbolPainter, QRectF(0, 0, pixels, pixels));
    // Keeps the opacity of what was drawn and replaces its colours, so the SVG's own colours do
    // not matter. It needs the separate image: on the caller's painter it would recolour the
    // background too.
    symbolPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    symbolPainter.fillRect(image.rect(), color);
  }
  image.setDevicePixelRatio(scale);
  const QRectF target(area.center().x() - size / 2, area.center().y() - size / 2, size, size);
  painter.drawImage(target, image);
}

QIcon symbolIcon(const QString& name, int side, const QColor& color) {
  QPixmap pixmap(side * 2, side * 2);
  // Set before painting, because paintSymbol reads the ratio from the painter's device: side 16 is
  // rendered at 32 pixels.
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  paintSymbol(painter, name, QRectF(0, 0, side, side), side, color);
  return QIcon(pixmap);
}

void setSymbolIcon(QAbstractButton& button, const QString& name, int side, Palette::Token token) {
  // The function keeps a reference to the button but its own copies of the name, side and token.
  Palette::applyInEveryAppearance(
      button, [&button, name, side, token] { button.setIcon(symbolIcon(name, side, Palette::color(token))); });
}

}  // namespace quorvel
