#include "ProductUI/Widgets/Look/AppearanceInForce.h"

#include <QApplication>
#include <QWidget>

#include "ProductUI/Widgets/Look/ApplicationPalette.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel::Palette {
namespace {

struct Following {
  DesktopAppearance value;
  Observers::Token token;
};

Following& following() {
  static Following state;
  return state;
}

void apply(DesktopAppearance value) {
  following().value = value;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  QApplication::setPalette(applicationPalette(appearance(value)));
  for (QWidget* widget : QApplication::allWidgets()) widget->update();
}

}  // namespace

DesktopAppearance inForce() { return following().value; }

Appearance currentAppearance() { return appearance(inForce()); }

void follow(AppearanceSource& source) {
  // Qt's own accent is read once, before the palette built from the tokens replaces Qt's palette.
  selection();
  following().token = source.observe([&source] { apply(source.current()); });
  apply(source.current());
}

}  // namespace quorvel::Palette
