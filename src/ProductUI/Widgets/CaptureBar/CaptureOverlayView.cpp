/*
 * Ties a scene view to the model: each change the model reports fetches this display's scene
 * again, and painting lays the still down before the scene.
 */
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayView.h"

#include <QPainter>

#include <utility>

#include "CaptureBar/Bar/CaptureBarModel.h"

namespace quorvel {

CaptureOverlayView::CaptureOverlayView(std::shared_ptr<CaptureBarModel> model, DisplayID display, QWidget* parent)
    : CaptureOverlaySceneView(parent), model_(std::move(model)), display_(display) {
  setScene(model_->scene(display_));
  observation_ = model_->observe([this] { setScene(model_->scene(display_)); });
}

void CaptureOverlayView::setStill(QPixmap still) {
  still_ = std::move(still);
  update();
}

void CaptureOverlayView::paintEvent(QPaintEvent* event) {
  if (!still_.isNull()) {
    QPainter painter(this);
    // Scaled to fill the view, whatever the still's own pixel size.
    painter.drawPixmap(rect(), still_);
  }
  CaptureOverlaySceneView::paintEvent(event);
}

}  // namespace quorvel
