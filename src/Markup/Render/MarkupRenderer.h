#pragma once
// Draws a markup document's annotations over its picture: into the canvas's painter at any zoom, or
// into a new picture with the crop applied. Annotations are drawn in order, later ones on top; one
// whose values cannot be drawn (not finite, beyond ten million pixels, an arrow of no length) is passed
// over and the rest still drawn. Given the part that needs drawing, only the annotations that reach it
// are drawn, so that a canvas repainting a small part pays for that part. Its only changing state is the layers of recent
// highlighter strokes and pixelated areas, shared by its copies; callable from any thread (texts need a Qt GUI application,
// see MarkupTextLayout).
#include <memory>
#include <optional>

#include <QRectF>

#include "Markup/Document/MarkupDocument.h"
#include "Markup/Pictures/MarkupInks.h"
#include "Markup/Pictures/MarkupRenderError.h"
#include "Markup/Render/MarkupTextLayout.h"
#include "QuorvelCore/Expected.h"

class QImage;
class QPainter;

namespace quorvel {
template <typename LayerKey>
class MarkupLayers;
struct MarkupStrokeKey;
struct MarkupPixelationKey;
}  // namespace quorvel

namespace quorvel {

class MarkupRenderer {
 public:
  static constexpr double highlighterOpacity = 0.45;

  explicit MarkupRenderer(MarkupInks inks);

  // `painter`'s user space is the picture's pixels, from its top-left corner with y downwards. The
  // crop is not applied; pixelated areas are bounded by the picture and show its own pixels, whatever
  // lies beneath them in the painter. `needed`, in the picture's pixels, leaves out the annotations
  // that do not reach it.
  void draw(const MarkupDocument& document, const QImage& picture, QPainter& painter, bool drawsPicture,
            const std::optional<QRectF>& needed = std::nullopt) const;

  // The part of a picture of `picture` pixels that drawing `annotation` can touch, in its pixels, with
  // the antialiased edge; none when the annotation draws nothing.
  std::optional<QRectF> reach(const MarkupAnnotation& annotation, const MarkupPixelSize& picture) const;

  // `image` itself when the document is empty or made for another pixel size; otherwise a new picture
  // of the crop's whole pixels (or of the whole picture), premultiplied with alpha when the picture
  // has alpha, else opaque. `nothingToDraw` for an empty picture or a crop that covers no pixel of it,
  // `noCanvas` when the new picture cannot be allocated.
  Expected<std::shared_ptr<const QImage>, MarkupRenderError> flatten(const MarkupDocument& document,
                                                                     const std::shared_ptr<const QImage>& image) const;

  MarkupInks inks;

 private:
  MarkupTextLayout text_;
  // Shared by copies, on any thread.
  std::shared_ptr<MarkupLayers<MarkupStrokeKey>> strokeLayers_;
  std::shared_ptr<MarkupLayers<MarkupPixelationKey>> pixelatedAreas_;
};

}  // namespace quorvel
