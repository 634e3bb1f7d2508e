#pragma once
// A display's picture without some windows. X11 cannot leave a window out of a read of the root, so
// when one of them shows over the area, the places they hide are composed anew: the desktop background
// (RootBackground), then every other top-level window there from the bottom up, each from the pixels
// the server keeps for it off screen, blended by its alpha when it has one. Everywhere else the picture
// holds the screen's own pixels, whatever drew them.
#include <cstdint>
#include <memory>
#include <vector>

#include "ProductServices/X11/DrawablePixels.h"
#include "ProductServices/X11/X11Connection.h"

namespace quorvel {

class RootBackground;

class DisplayComposer {
 public:
  explicit DisplayComposer(std::shared_ptr<X11Connection> connection);
  ~DisplayComposer();
  DisplayComposer(const DisplayComposer&) = delete;
  DisplayComposer& operator=(const DisplayComposer&) = delete;

  // The area (root pixels) without the windows: read from the screen as it shows when none of them
  // is mapped over it, composed otherwise. Fails with the X error code, or 0 when the server lacks
  // what composing needs.
  Expected<PixelImage, std::uint8_t> without(DrawablePixels& reader, const PixelRect& area,
                                             const std::vector<std::uint32_t>& topLevels);
  // The other top-levels whose own pixels the last read drew where the left-out windows hide the screen:
  // what they draw there shows on no screen. Empty when that read was the screen's alone.
  const std::vector<std::uint32_t>& drawnBeneath() const { return drawnBeneath_; }

 private:
  struct Canvas;
  struct Placed;

  // The root's mapped children from the bottom up.
  std::vector<Placed> mappedTopLevels() const;
  // `hidden`: the places the windows left out hide, within the area; `overlapping`: the other windows
  // that reach into those places, from the bottom up, whether they lie below the left-out ones or above;
  // `mapped`: where every mapped top-level lies.
  Expected<PixelImage, std::uint8_t> composed(DrawablePixels& reader, const PixelRect& area,
                                              const std::vector<PixelRect>& hidden,
                                              const std::vector<Placed>& overlapping,
                                              const std::vector<PixelRect>& mapped);

  std::shared_ptr<X11Connection> connection_;
  // The picture formats, asked for once.
  struct Formats;
  std::unique_ptr<Formats> formats_;
  // Kept for the next composition of the same size, so that the server need not make it anew.
  std::unique_ptr<Canvas> canvas_;
  // Kept from one composition to the next, as painting it is costly.
  std::unique_ptr<RootBackground> background_;
  std::vector<std::uint32_t> drawnBeneath_;
};

}  // namespace quorvel
