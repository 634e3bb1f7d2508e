/*
 * Works out where and how large a picture is drawn and which zoom follows. layout() gives the
 * factor in use and the fitting one; zoomedIn() and zoomedOut() take these and return the zoom for
 * a later layout(). Their slack of a tenth of a percent makes a factor that misses a step by
 * rounding count as being on it.
 */
#include "ProductUI/Models/Detail/PictureFitting.h"

#include <algorithm>
#include <cmath>

#include "ProductUI/Models/Texts/WholeNumber.h"

namespace quorvel::PictureFitting {
namespace {

bool isUsableSide(double side) { return std::isfinite(side) && side > 0; }

// A side that is not a finite number above 0 becomes 0, so that no view's geometry gets NaN or an
// infinity.
double usableSideOrZero(double side) { return isUsableSide(side) ? side : 0; }

}  // namespace

PictureLayout layout(const PictureSize& pixels, const PictureSize& container, const PictureZoom& zoom,
                     double pixelsPerPoint) {
  const double scale = isUsableSide(pixelsPerPoint) ? pixelsPerPoint : 1;
  if (!pixels.hasArea() || !container.hasArea()) {
    const PictureSize area{usableSideOrZero(container.width), usableSideOrZero(container.height)};
    return PictureLayout{area, area, PictureRect{area.width / 2, area.height / 2, 0, 0}, 1, 1};
  }
  const double naturalWidth = pixels.width / scale;
  const double naturalHeight = pixels.height / scale;
  // The 1.0 keeps a small picture from being enlarged. At 2 pixels per point, 2000 x 1000 pixels
  // are 1000 x 500 points; a 500 x 400 container gives min(0.5, 0.8, 1) = 0.5.
  const double fitFactor = std::min({container.width / naturalWidth, container.height / naturalHeight, 1.0});
  const double factor = zoom.factor && isUsableSide(*zoom.factor) ? *zoom.factor : fitFactor;
  const double width = naturalWidth * factor;
  const double height = naturalHeight * factor;
  const PictureSize canvas{std::max(container.width, width), std::max(container.height, height)};
  return PictureLayout{container, canvas,
                       PictureRect{(canvas.width - width) / 2, (canvas.height - height) / 2, width, height}, factor,
                       fitFactor};
}

std::optional<PictureZoom> zoomedIn(double factor) {
  const double passed = factor * 1.001;
  const auto step = std::find_if(steps.begin(), steps.end(), [&](double s) { return s > passed; });
  if (step == steps.end()) return std::nullopt;
  return PictureZoom::by(*step);
}

std::optional<PictureZoom> zoomedOut(double factor, double fitFactor) {
  const double limit = fitFactor * 1.001;
  // Written as a negation so that a NaN factor gives no zoom either.
  if (!(factor > limit)) return std::nullopt;
  const double passed = factor * 0.999;
  // Finds the first step not below the factor; the one before it is the next smaller. From 1 that
  // is 0.75, but with a fitting factor of 0.8 it lies under the limit and the result is fit.
  const auto above = std::find_if(steps.begin(), steps.end(), [&](double s) { return !(s < passed); });
  if (above == steps.begin()) return PictureZoom::fit();
  const double step = *(above - 1);
  if (step > limit) return PictureZoom::by(step);
  return PictureZoom::fit();
}

PictureRect rect(const NormalisedRect& box, const PictureRect& picture) {
  return PictureRect{picture.x + box.x * picture.width, picture.y + box.y * picture.height, box.width * picture.width,
                     box.height * picture.height};
}

std::int64_t percent(double factor) {
  if (!std::isfinite(factor)) return 100;
  return *WholeNumber::of(factor * 100, WholeNumber::Rounding::halfAwayFromZero);
}

}  // namespace quorvel::PictureFitting
