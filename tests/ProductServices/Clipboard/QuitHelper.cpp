// An application that copies a 40 × 30 screenshot, keeps the clipboard's promise as at quit and ends,
// on the display of $DISPLAY.
#include <QGuiApplication>

#include <memory>
#include <vector>

#include "ProductServices/Clipboard/LivePasteboard.h"
#include "ProductServices/Shots/LiveShotPicture.h"
#include "QuorvelCore/Product/NumberLocale.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  quorvel::NumberLocale::useC();
  quorvel::LivePasteboard pasteboard;
  std::vector<std::uint8_t> bytes(40 * 30 * 4, 0x80);
  auto picture = std::make_shared<quorvel::LiveShotPicture>(
      quorvel::PixelImage{40, 30, 160, quorvel::PixelBytes(std::move(bytes))}, false, 1);
  if (!pasteboard.copy(std::move(picture))) return 1;
  pasteboard.keepPromise();
  return 0;
}
