// What each display's overlay draws, and which of the interface's windows are up, derived from the
// stage and the selection.
#include "CaptureBar/Bar/CaptureBarModel.h"

namespace quorvel {
namespace {

// The drawn area, its handles and size, and the crosshair with the magnifier while they help aiming.
void drawArea(OverlayScene& scene, const AreaSelection& area, const std::optional<MagnifiedPixels>& pixels) {
  const bool noGesture = std::holds_alternative<AreaSelection::None>(area.gesture);
  if (area.rect) {
    scene.clear = area.rect;
    scene.size = area.pixelSize();
    if (!std::holds_alternative<AreaSelection::Drawing>(area.gesture)) {
      for (const auto& handle : area.handles()) scene.handles.push_back(handle.second);
    }
  }
  if (!area.pointer || std::holds_alternative<AreaSelection::Moving>(area.gesture)) return;
  // A pointer resting inside a finished area is about to move it, not to aim.
  if (noGesture && area.rect && area.rect->contains(*area.pointer)) return;
  scene.crosshair = area.pointer;
  scene.magnifier = area.magnifier();
  scene.magnifierPixels = pixels;
}

void clearWindow(OverlayScene& scene, const ListedWindow& window, const WindowPicker& windows, DisplayID display) {
  const auto frame = windows.frame(window, display);
  if (!frame) return;
  scene.clear = frame;
  scene.clearIsWindow = true;
  scene.windowAppName = window.appName;
}

void outlineDisplay(OverlayScene& scene) {
  scene.isShaded = false;
  scene.outlinesDisplay = true;
}

}  // namespace

OverlayScene CaptureBarModel::scene(DisplayID display) const {
  const bool counting = stage_.is<Stage::CountingDown>();
  const auto entry = stage_.selectedEntry();
  if (!stage_.is<Stage::Presented>() && !entry && !counting) return OverlayScene::hidden;
  const auto described = layout_.display(display);
  if (!described) return OverlayScene::hidden;

  OverlayScene scene;
  scene.isShown = true;
  scene.isShaded = true;
  scene.topInset = described->topInset;
  if (counting) {
    // The target being counted down to, without anything to aim with; the pointer passes through.
    if (!pendingTarget_) return scene;
    if (const auto* area = std::get_if<AreaTarget>(&*pendingTarget_)) {
      if (area->display == display) scene.clear = area->rect;
    } else if (const auto* window = std::get_if<WindowTarget>(&*pendingTarget_)) {
      for (const ListedWindow& listed : windows_.windows()) {
        if (listed.id == window->window && !listed.isOwn) {
          clearWindow(scene, listed, windows_, display);
          break;
        }
      }
    } else if (std::get<DisplayTarget>(*pendingTarget_).display == display) {
      outlineDisplay(scene);
    }
    return scene;
  }

  scene.takesPointer = true;
  if (!entry) return scene;
  switch (entry->selection()) {
    case CaptureEntry::Selection::area:
      if (area_.display && area_.display->id == display) drawArea(scene, area_, magnifierPixels_);
      break;
    case CaptureEntry::Selection::window:
      if (windows_.highlighted()) clearWindow(scene, *windows_.highlighted(), windows_, display);
      break;
    case CaptureEntry::Selection::display:
      if (highlightedDisplay_ == display) outlineDisplay(scene);
      break;
  }
  return scene;
}

bool CaptureBarModel::showsOverlays() const {
  return stage_.is<Stage::Presented>() || stage_.is<Stage::Selecting>() || stage_.is<Stage::CountingDown>();
}

bool CaptureBarModel::showsBarWindow() const { return showsOverlays() || showsNotice(); }

bool CaptureBarModel::showsNotice() const {
  return stage_.is<Stage::ExplainingScreenRecording>() || stage_.is<Stage::Failed>();
}

}  // namespace quorvel
