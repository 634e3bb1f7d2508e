#pragma once
// The marker over the found areas of a picture, in the picture view's coordinates: the swipes
// multiplied over the picture, rimmed just outside in black and just inside in the mark colour, and a
// double frame around the current area. Takes no clicks.
#include <QList>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

#include "ProductUI/Models/Look/PaletteAppearance.h"
#include "ProductUI/Models/Look/PaletteToken.h"

class QPainter;

namespace quorvel {

class MarkerDrawing;

class MarkerPictureSwipes final : public QWidget {
 public:
  struct Rim {
    Palette::Token token;
    Palette::Appearance appearance;
    double width;
    bool operator==(const Rim&) const = default;
  };
  static Rim outerRim(bool increasedContrast);
  static Rim innerRim(bool increasedContrast);
  // The current area's frame: the area grown past the swipe's slanted ends.
  static QRectF currentFrame(const QRectF& current, bool increasedContrast);

  MarkerPictureSwipes(QList<QRectF> areas, std::optional<QRectF> current, QWidget* parent = nullptr);
  ~MarkerPictureSwipes() override;

  // A changed area list shows drawn as far as the swipe is; it does not replay.
  void setAreas(QList<QRectF> areas, std::optional<QRectF> current);

  static void paint(QPainter& painter, const QRectF& bounds, const QList<QRectF>& areas,
                    const std::optional<QRectF>& current, double progress, bool increasedContrast);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QList<QRectF> areas_;
  std::optional<QRectF> current_;
  std::unique_ptr<MarkerDrawing> drawing_;
};

}  // namespace quorvel
