#include "ProductUI/Widgets/Panels/DesktopSpace.h"

#include <QGuiApplication>
#include <QScreen>

namespace quorvel {

QPoint desktopOrigin() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary != nullptr ? primary->geometry().topLeft() : QPoint();
}

}  // namespace quorvel
