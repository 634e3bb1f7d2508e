#include "ProductUI/Widgets/Panels/ScreenStill.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>

#include <utility>

#include "ProductUI/Widgets/Panels/QtX11.h"
#include "ProductUI/Widgets/Panels/XcbReply.h"

namespace quorvel {
namespace {

// The root's pixels are 0x00RRGGBB words, which a 32-bit RGB picture holds as they are.
bool rootIsPlainRgb(xcb_connection_t* xcb) {
  const xcb_setup_t* setup = xcb_get_setup(xcb);
  const std::uint32_t root = QtX11::root();
  for (auto screens = xcb_setup_roots_iterator(setup); screens.rem > 0; xcb_screen_next(&screens)) {
    if (screens.data->root != root) continue;
    if (screens.data->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem > 0; xcb_depth_next(&depths)) {
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
        if (visuals.data->visual_id != screens.data->root_visual) continue;
        if (visuals.data->red_mask != 0xFF0000 || visuals.data->green_mask != 0xFF00 ||
            visuals.data->blue_mask != 0xFF) {
          return false;
        }
      }
    }
  }
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
    if (formats.data->depth == 24) return formats.data->bits_per_pixel == 32;
  }
  return false;
}

QPixmap readRoot(xcb_connection_t* xcb, const QRect& pixels) {
  XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
      xcb,
      xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, QtX11::root(), static_cast<std::int16_t>(pixels.x()),
                    static_cast<std::int16_t>(pixels.y()), static_cast<std::uint16_t>(pixels.width()),
                    static_cast<std::uint16_t>(pixels.height()), ~0U),
      nullptr));
  if (reply == nullptr || xcb_get_image_data_length(reply.get()) < pixels.width() * pixels.height() * 4) return {};
  // The picture keeps the reply until it is done with it.
  uchar* data = xcb_get_image_data(reply.get());
  QImage image(
      data, pixels.width(), pixels.height(), pixels.width() * 4, QImage::Format_RGB32,
      [](void* owned) { XcbReplyRelease()(owned); }, reply.release());
  return QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
}

}  // namespace

QPixmap screenStill(const QRect& frame) {
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (screen == nullptr || frame.isEmpty()) return {};
  xcb_connection_t* xcb = QtX11::connection();
  const QRect onScreen = frame.intersected(screen->geometry());
  if (xcb != nullptr && screen->devicePixelRatio() == 1 && onScreen == frame && rootIsPlainRgb(xcb)) {
    return readRoot(xcb, frame);
  }
  const QRect local = frame.translated(-screen->geometry().topLeft());
  return screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
}

}  // namespace quorvel
