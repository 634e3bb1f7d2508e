#pragma once
// A display's picture without some windows. X11 cannot leave a window out of a read of the root, so
// the screen is read as it shows, and when one of them lies over the area, only the places they hide
// are composed anew and put into that picture: the desktop background (RootBackground), then every
// other top-level window there from the bottom up, each from the pixels the server keeps for it off
// screen, blended by its alpha when it has one. Composing the whole area would cost the server a
// full-screen blend for every picture.
//
// An owner that reads the connection's events (a recording's stream) hands them on, and the composer
// then keeps what it learnt from the server (where the windows lie, their pixels, the desktop's
// pictures) until an event says it changed; otherwise it asks anew for every picture.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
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

  // From now on the owner hands every event of the connection to take(). `catchUp` hands on those the
  // connection holds queued already, so that a picture knows of everything the server did before it was
  // read. Listens to the root for what changes the windows' places and the desktop's picture, besides
  // what the connection listened to already; called once, before the first picture.
  void follow(std::function<void()> catchUp);
  void take(std::span<const std::uint8_t, 32> event);

  // The area (root pixels) without the windows: the screen as it shows, and where they lie over it,
  // what they hide. Fails with the X error code, or 0 when the server lacks what composing needs.
  // `gone`: places where windows left out went that the screen may still show (a compositing manager
  // fading them out), composed as what they hid.
  Expected<PixelImage, std::uint8_t> without(DrawablePixels& reader, const PixelRect& area,
                                             const std::vector<std::uint32_t>& topLevels,
                                             const std::vector<PixelRect>& gone = {});
  // The other top-levels whose own pixels the last read drew where the left-out windows hide the screen:
  // what they draw there shows on no screen. Empty when that read was the screen's alone.
  const std::vector<std::uint32_t>& drawnBeneath() const { return drawnBeneath_; }

 private:
  struct Canvas;
  struct Placed;
  struct Named;
  struct Formats;
  class Picture;
  class Pixmap;

  // The root's mapped children from the bottom up, as the server says now or, when followed, as the
  // events since the last asking leave them.
  const std::vector<Placed>& mappedTopLevels();
  // The places the windows left out hide, composed into the canvas at `bounds` (root pixels), which
  // holds them all, and read. `overlapping`: the other windows that reach into those places, from the
  // bottom up, whether they lie below the left-out ones or above; `mapped`: where every mapped top-level lies.
  Expected<PixelImage, std::uint8_t> composed(const PixelRect& area, const PixelRect& bounds,
                                              const std::vector<PixelRect>& hidden,
                                              const std::vector<Placed>& overlapping,
                                              const std::vector<PixelRect>& mapped);
  // A picture of the background's pixmap, kept while the background keeps it.
  std::uint32_t backgroundPicture(std::uint32_t pixmap, std::uint32_t format);

  std::shared_ptr<X11Connection> connection_;
  std::function<void()> catchUp_;
  // What the last asking said; asked again before the next picture when `stale_`.
  std::vector<Placed> mapped_;
  bool stale_ = true;
  // The pixels of the windows drawn beneath, named once while their places stay.
  std::unordered_map<std::uint32_t, std::unique_ptr<Named>> named_;
  // The picture formats, asked for once.
  std::unique_ptr<Formats> formats_;
  // Kept for the next composition that fits, so that the server need not make it anew.
  std::unique_ptr<Canvas> canvas_;
  // Reads the canvas into memory of its own: the stream's reader keeps its memory for whole pictures.
  std::unique_ptr<DrawablePixels> canvasReader_;
  // Kept from one composition to the next, as painting it is costly.
  std::unique_ptr<RootBackground> background_;
  std::uint32_t backgroundPixmap_ = 0;
  std::unique_ptr<Picture> backgroundPicture_;
  std::vector<std::uint32_t> drawnBeneath_;
};

}  // namespace quorvel
