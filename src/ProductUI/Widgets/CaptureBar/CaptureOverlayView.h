#pragma once
// The scene of one display, following the capture bar model.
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

 private:
  std::shared_ptr<CaptureBarModel> model_;
  DisplayID display_;
  Observers::Token observation_;
};

}  // namespace quorvel
