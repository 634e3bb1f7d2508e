#pragma once
// The pixels of one window as it is now, from the copy the server keeps of it off screen when it
// offers one (so that a covered or partly off-screen window is read whole), else from what shows.
// The client's own drawn shadow can be left out. Shared by the screenshot and series capturers.
#include <cstdint>

#include "ProductServices/X11/DrawablePixels.h"
#include "ProductServices/X11/ScreenContent.h"
#include "ProductServices/X11/X11Connection.h"

namespace quorvel::WindowPixels {

struct Read {
  // Straight alpha when the window has an alpha channel.
  PixelImage image;
  bool hasAlpha = false;
  // Where the pixels read lie on the root, in root pixels.
  PixelRect placed;
};

// The rectangle read() would read, in the window's own pixels.
Expected<PixelRect, std::uint8_t> area(const X11Connection& connection, const ContentWindow& window,
                                       bool includesShadow);
// Fails with the X error code: BadWindow, BadDrawable or BadMatch when the window went away or is
// not mapped.
Expected<Read, std::uint8_t> read(const X11Connection& connection, DrawablePixels& reader, const ContentWindow& window,
                                  bool includesShadow);

}  // namespace quorvel::WindowPixels
