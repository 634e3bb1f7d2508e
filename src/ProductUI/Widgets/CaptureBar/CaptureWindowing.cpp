#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"

#include <QPixmap>
#include <QWidget>

namespace quorvel {

CaptureWindowing CaptureWindowing::offscreen(ScreenPoint pointer, bool draws) {
  return {
      [draws](QWidget& window) {
        if (draws) window.grab();
      },
      [](QWidget&) {},
      [](QWidget&) {},
      [pointer] { return pointer; },
      [](bool) {},
  };
}

}  // namespace quorvel
