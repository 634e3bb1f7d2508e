/*
 * Fetches the pointer's picture through XFixes and blends it in software into a captured picture.
 * Both steps work in root pixels, so the placement worked out on reading is what lines the cursor
 * up with the captured area on drawing.
 */
#include "ProductServices/X11/CursorImage.h"

#include <xcb/xfixes.h>

#include <algorithm>

#include "ProductServices/X11/Xcb.h"

namespace quorvel {

std::optional<CursorImage> CursorImage::current(const X11Connection& connection) {
  if (!connection.extensions().xfixes) return std::nullopt;
  xcb_connection_t* xcb = connection.xcb();
  const auto answered = Xcb::answer<xcb_xfixes_get_cursor_image_reply_t>(xcb, xcb_xfixes_get_cursor_image(xcb),
                                                                         xcb_xfixes_get_cursor_image_reply);
  if (!answered.reply) return std::nullopt;
  const auto& reply = *answered.reply;
  const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(answered.reply.get());
  const auto count = static_cast<std::size_t>(xcb_xfixes_get_cursor_image_cursor_image_length(answered.reply.get()));
  // drawOver indexes the pixels by the placement's width and height without checking, so a count
  // that differs from their product must not get through.
  if (count != std::size_t{reply.width} * reply.height || count == 0) return std::nullopt;
  return CursorImage{{reply.x - reply.xhot, reply.y - reply.yhot, reply.width, reply.height},
                     std::vector<std::uint32_t>(pixels, pixels + count)};
}

void CursorImage::drawOver(PixelImage& picture, const PixelRect& area) const {
  // Clipped to the cursor, the area and the picture alike: a cursor at x = -3 over an area
  // starting at 0 is drawn from its fourth column on.
  const std::int64_t left = std::max(placement.x, area.x);
  const std::int64_t top = std::max(placement.y, area.y);
  const std::int64_t right = std::min({placement.x + placement.width, area.x + area.width, area.x + picture.width});
  const std::int64_t bottom = std::min({placement.y + placement.height, area.y + area.height, area.y + picture.height});
  if (right <= left || bottom <= top) return;
  const auto bytes = picture.bgra.mutableBytes();
  for (std::int64_t y = top; y < bottom; ++y) {
    for (std::int64_t x = left; x < right; ++x) {
      const std::uint32_t source =
          argb[static_cast<std::size_t>((y - placement.y) * placement.width + (x - placement.x))];
      const std::uint32_t alpha = source >> 24;
      std::uint8_t* target = bytes.data() + (y - area.y) * picture.bytesPerRow + (x - area.x) * 4;
      for (int channel = 0; channel < 3; ++channel) {
        const std::uint32_t value = (source >> (8 * channel)) & 0xFF;
        // The source is already multiplied by its alpha, so only the target is scaled; adding 127
        // rounds to nearest. Value 64 with alpha 128 over 200 gives 64 + 100 = 164.
        target[channel] = static_cast<std::uint8_t>(value + (target[channel] * (255 - alpha) + 127) / 255);
      }
      target[3] = static_cast<std::uint8_t>(alpha + (target[3] * (255 - alpha) + 127) / 255);
    }
  }
}

}  // namespace quorvel
