#pragma once
// The scene of one display, following the capture bar model, painted over a still of the display
// when one is given: see-through windows show nothing beneath them without a compositing manager.
#include <QPixmap>

#include <memory>

#include "CaptureBar/Geometry/ScreenGeometry.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlaySceneView.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class CaptureBarModel;

class CaptureOverlayView final : public CaptureOverlaySceneView {
 public:
  CaptureOverlayView(std::shared_ptr<CaptureBarModel> model, DisplayID display, QWidget* parent = nullptr);

  DisplayID display() const { return display_; }
  // A null picture paints none.
  void setStill(QPixmap still);
  const QPixmap& still() const { return still_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<CaptureBarModel> model_;
  DisplayID display_;
  QPixmap still_;
  Observers::Token observation_;
};

}  // namespace quorvel
