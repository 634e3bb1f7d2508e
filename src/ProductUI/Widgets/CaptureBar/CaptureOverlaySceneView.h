#pragma once
// What one display's overlay paints while a target is picked: the dimming outside the chosen area or
// window, their outlines and handles, the whole display's outline, the crosshair, the name of the
// highlighted window's application, the magnifier beside the pointer and the size of the area. It
// never takes the pointer: every mouse event goes to the widget beneath.
#include <QRegion>
#include <QWidget>

#include "CaptureBar/Bar/OverlayScene.h"

namespace quorvel {

class CaptureMagnifierView;

class CaptureOverlaySceneView : public QWidget {
 public:
  explicit CaptureOverlaySceneView(QWidget* parent = nullptr);

  const OverlayScene& scene() const { return scene_; }
  void setScene(OverlayScene scene);

  // The window label's text (the application's name, or a generic name), shown as plain text.
  QString windowLabelText() const;
  // In the view; empty when not shown.
  QRectF windowLabelRect() const;
  QRectF sizeLabelRect() const;
  // What the target's outline covers: the strokes around the clear part, or the display's outline.
  // Nothing inside the view when the scene outlines nothing.
  QRegion targetOutline() const;
  // Null while no magnifier is shown.
  CaptureMagnifierView* magnifier() const;

  static QString sizeText(const PixelSize& size);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeReadouts();
  void paintDrawing(QPainter& painter) const;
  void paintWindowLabel(QPainter& painter) const;
  void paintSizeLabel(QPainter& painter) const;

  OverlayScene scene_;
  CaptureMagnifierView* magnifier_ = nullptr;
  QRectF sizeLabel_;
};

}  // namespace quorvel
