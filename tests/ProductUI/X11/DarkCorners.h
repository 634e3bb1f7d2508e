#pragma once
// What the screen shows at a rounded panel's corners, for the tests that look for the fringe a see-through
// window leaves where no compositor blends its edge: its partly covered pixels shown as they are,
// premultiplied and so darkened towards black, neither what lies beneath nor anything the panel paints.
#include <xcb/xcb.h>

#include <QColor>
#include <QPainterPath>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Support/X11/TestClient.h"

namespace quorvel::testing {

// The pixels in the squares of `cornerSide` at the corners of `panel` (screen pixels) that `outline` (in the
// panel's own pixels) does not cover whole and that are darker, by more than rounding, than every colour in
// `painted` without being what lies beneath: what the screen shows at that corner's outermost pixel, which a
// rounded panel leaves to the windows under it.
inline std::vector<QPoint> darkCornerPixels(TestClient& client, const QRect& panel, const QPainterPath& outline,
                                            int cornerSide, const std::vector<QColor>& painted) {
  const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
      xcb_get_image_reply(client.xcb(),
                          xcb_get_image(client.xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, client.root(),
                                        static_cast<std::int16_t>(panel.x()), static_cast<std::int16_t>(panel.y()),
                                        static_cast<std::uint16_t>(panel.width()),
                                        static_cast<std::uint16_t>(panel.height()), ~0U),
                          nullptr),
      &std::free);
  if (image == nullptr) return {panel.topLeft()};
  const std::uint8_t* pixels = xcb_get_image_data(image.get());
  const auto grey = [&](QPoint at) {
    const std::uint8_t* pixel = pixels + 4 * (static_cast<std::size_t>(at.y()) * panel.width() + at.x());
    return qGray(pixel[2], pixel[1], pixel[0]);
  };
  int darkestPainted = 255;
  for (const QColor& colour : painted) darkestPainted = std::min(darkestPainted, qGray(colour.rgb()));
  constexpr int rounding = 12;
  const int right = panel.width() - 1;
  const int bottom = panel.height() - 1;
  std::vector<QPoint> dark;
  for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
    const int beneath = grey(corner);
    const QPoint inward(corner.x() == 0 ? 1 : -1, corner.y() == 0 ? 1 : -1);
    for (int dy = 0; dy < cornerSide; ++dy) {
      for (int dx = 0; dx < cornerSide; ++dx) {
        const QPoint at = corner + QPoint(dx * inward.x(), dy * inward.y());
        if (outline.contains(QRectF(at, QSizeF(1, 1)))) continue;
        const int seen = grey(at);
        if (seen < darkestPainted - rounding && std::abs(seen - beneath) > rounding) dark.push_back(panel.topLeft() + at);
      }
    }
  }
  return dark;
}

// `above`, of some opacity, laid over the opaque `below`.
inline QColor laidOver(const QColor& below, const QColor& above) {
  const double alpha = above.alphaF();
  return QColor::fromRgbF(static_cast<float>(below.redF() * (1 - alpha) + above.redF() * alpha),
                          static_cast<float>(below.greenF() * (1 - alpha) + above.greenF() * alpha),
                          static_cast<float>(below.blueF() * (1 - alpha) + above.blueF() * alpha));
}

}  // namespace quorvel::testing
