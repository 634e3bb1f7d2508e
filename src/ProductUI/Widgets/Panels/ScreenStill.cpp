#include "ProductUI/Widgets/Panels/ScreenStill.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "ProductUI/Widgets/Panels/QtX11.h"
#include "QuorvelCore/Desktop/XcbReply.h"

namespace quorvel {
namespace {

// The root's pixels are xxRRGGBB words in the machine's byte order, as a 32-bit RGB picture holds them.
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

// A connection of the stills' own: Qt's connection hands its replies over from its event thread,
// which costs a large picture more than the reading itself. Opened once, to the display Qt shows on.
xcb_connection_t* stillConnection() {
  static xcb_connection_t* const connection = [] {
    xcb_connection_t* opened = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(opened) == 0) return opened;
    xcb_disconnect(opened);
    return static_cast<xcb_connection_t*>(nullptr);
  }();
  return connection;
}

QPixmap readRootPixels(const QRect& pixels) {
  xcb_connection_t* xcb = stillConnection();
  if (xcb == nullptr) return {};
  XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
      xcb,
      xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, QtX11::root(), static_cast<std::int16_t>(pixels.x()),
                    static_cast<std::int16_t>(pixels.y()), static_cast<std::uint16_t>(pixels.width()),
                    static_cast<std::uint16_t>(pixels.height()), ~0U),
      nullptr));
  if (reply == nullptr || xcb_get_image_data_length(reply.get()) < pixels.width() * pixels.height() * 4) return {};
  // The server leaves the unused top byte as it likes; the picture's format wants it full. Two pixels
  // at a time: a reply's data is 8-byte aligned and the rows have no padding.
  uchar* data = xcb_get_image_data(reply.get());
  const auto pairs = static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(pixels.height()) / 2;
  for (std::uint64_t& pair : std::span(reinterpret_cast<std::uint64_t*>(data), pairs)) pair |= 0xFF000000FF000000U;
  if (pixels.width() % 2 != 0 && pixels.height() % 2 != 0) {
    reinterpret_cast<std::uint32_t*>(data)[pairs * 2] |= 0xFF000000U;
  }
  // The picture keeps the reply until it is done with it.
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
    return readRootPixels(frame);
  }
  const QRect local = frame.translated(-screen->geometry().topLeft());
  return screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
}

}  // namespace quorvel
