/*
 * Paints each listed symbol on a transparent square and reads the pixels back, to show that it is
 * known by name, leaves a mark and uses the given colour alone.
 */
#include "ProductUI/Widgets/Look/SymbolIcon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace quorvel {
namespace {

TEST(SymbolIcon, DrawsEverySymbolOfTheCaptureBarItsNoticesAndTheShotPreviewInOneColour) {
  for (const char* name :
       {"xmark", "rectangle.dashed", "app.window", "display", "record.circle", "timer", "square.stack.3d.down.right",
        "ellipsis.circle", "nosign", "speaker.wave.2", "speaker.slash", "mic", "mic.slash", "lock.shield",
        "exclamationmark.triangle", "pencil.tip.crop.circle", "doc.on.doc", "folder", "trash"}) {
    ASSERT_TRUE(hasSymbol(name)) << name;
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintSymbol(painter, name, QRectF(0, 0, 24, 24), 24, QColor(0x12, 0x34, 0x56));
    painter.end();
    int drawn = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const QColor pixel = image.pixelColor(x, y);
        // Pixels at a symbol's soft edges are partly transparent, and premultiplied storage rounds
        // their colour, so only full ones are compared.
        if (pixel.alpha() < 255) continue;
        ++drawn;
        EXPECT_EQ(pixel.rgb(), QColor(0x12, 0x34, 0x56).rgb()) << name;
      }
    }
    // Without this count, a symbol that painted nothing would pass, as no pixel would have been
    // compared.
    EXPECT_GT(drawn, 10) << name;
  }
  EXPECT_FALSE(hasSymbol("no.such.symbol"));
  EXPECT_FALSE(hasSymbol(""));
}

}  // namespace
}  // namespace quorvel
