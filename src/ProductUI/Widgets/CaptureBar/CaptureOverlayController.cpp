/*
 * Keeps one overlay panel for each display and a single bar panel in step with the capture model.
 * prepare builds the windows and starts observing the stage; each stage change then goes through
 * requestSync to syncWindows, which compares what the model wants with what is shown and orders
 * windows in or out. Callbacks handed to views and to the model hold a weak reference to self_, so
 * they do nothing once the controller is gone.
 */
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayController.h"

#include <QVBoxLayout>

#include <chrono>
#include <utility>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "ProductUI/Models/CaptureBar/CaptureBarPlacement.h"
#include "ProductUI/Widgets/CaptureBar/CaptureBarWindowView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayView.h"
#include "ProductUI/Widgets/CaptureBar/CapturePanels.h"
#include "ProductUI/Widgets/CaptureBar/CapturePointerView.h"
#include "ProductUI/Widgets/Panels/DesktopSpace.h"
#include "ProductUI/Widgets/Panels/PanelMarking.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// From the model's global space to Qt's, where windows are placed, and back.
QRect toQRect(const ScreenRect& rect) { return desktopToQt(QRectF(rect.x, rect.y, rect.width, rect.height)); }

ScreenRect toScreenRect(const QRect& rect) {
  const QRectF desktop = qtToDesktop(rect);
  return {desktop.x(), desktop.y(), desktop.width(), desktop.height()};
}

// A display's frame in the global space that windows are placed in.
std::optional<ScreenRect> windowFrame(const DisplayLayout& layout, const DisplayDescription& display) {
  return layout.convert(display.appKitFrame, CoordinateSpace::appKitGlobal(), CoordinateSpace::quartzGlobal());
}

// The layout makes the child follow the parent's size and hands its ownership to the parent, which
// must not have a layout yet.
void fill(QWidget* parent, QWidget* child) {
  auto* layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child);
}

}  // namespace

// The panel owns the pointer view, which in turn owns the drawing, so both plain pointers are
// valid just as long as the panel lives.
struct CaptureOverlayController::Overlay {
  DisplayID display;
  std::unique_ptr<CaptureOverlayPanel> panel;
  CapturePointerView* pointerView = nullptr;
  // Never takes the pointer, so every mouse event reaches the pointer view beneath.
  CaptureOverlayView* drawing = nullptr;
};

CaptureOverlayController::CaptureOverlayController(std::shared_ptr<CaptureBarModel> model, Executor& mainExecutor,
                                                   std::string productName, CaptureWindowing windowing)
    : model_(std::move(model)),
      main_(mainExecutor),
      productName_(std::move(productName)),
      windowing_(std::move(windowing)),
      self_(std::make_shared<CaptureOverlayController*>(this)) {}

CaptureOverlayController::~CaptureOverlayController() {
  // Reset first, so that a callback arriving during the rest of the destruction finds nothing to
  // lock.
  self_.reset();
  // The model is shared and can live on. A bar panel exists only after prepare, which is also what
  // sets the observer.
  if (barPanel_ != nullptr) model_->stageObserver = nullptr;
}

// May be called again with a new layout: overlays are matched to it, while the bar panel and its
// view are built only the first time.
void CaptureOverlayController::prepare(const DisplayLayout& layout) {
  updateOverlays(layout);
  const std::weak_ptr<CaptureOverlayController*> weak = self_;
  if (barPanel_ == nullptr) {
    barPanel_ = std::make_unique<CaptureBarPanel>();
    barView_ = new CaptureBarWindowView(model_, main_, productName_, [weak](QSize size) {
      const auto self = weak.lock();
      // A size change keeps the bar where it is as far as placement allows (reposition is false),
      // and is ignored while the bar is hidden, as showing it places it anyway.
      if (self && (*self)->barIsShown_) (*self)->placeBar(false, size);
    });
    barPanel_->setContent(barView_);
    barPanel_->onKey = [weak](const CaptureKey& key) {
      const auto self = weak.lock();
      // False once the controller is gone, which reports the key as not handled.
      return self && (*self)->model_->handle(key);
    };
  }
  for (Overlay& overlay : overlays_) overlay.drawing->adjustSize();
  barView_->adjustSize();
  model_->stageObserver = [weak] {
    if (const auto self = weak.lock()) (*self)->requestSync();
  };
  // The model may already be in a stage that needs windows, and the observer hears only of later
  // changes.
  requestSync();
}

std::vector<DisplayID> CaptureOverlayController::overlayDisplays() const {
  std::vector<DisplayID> displays;
  for (const Overlay& overlay : overlays_) displays.push_back(overlay.display);
  return displays;
}

// The pointer leads into the overlays_ vector, so it must not be kept across updateOverlays, which
// can add and erase entries.
CaptureOverlayController::Overlay* CaptureOverlayController::overlay(DisplayID display) {
  for (Overlay& overlay : overlays_) {
    if (overlay.display == display) return &overlay;
  }
  return nullptr;
}

const CaptureOverlayController::Overlay* CaptureOverlayController::overlay(DisplayID display) const {
  for (const Overlay& overlay : overlays_) {
    if (overlay.display == display) return &overlay;
  }
  return nullptr;
}

std::optional<QRect> CaptureOverlayController::overlayFrame(DisplayID display) const {
  if (const Overlay* found = overlay(display)) return found->panel->geometry();
  return std::nullopt;
}

std::optional<bool> CaptureOverlayController::overlayIgnoresPointer(DisplayID display) const {
  if (const Overlay* found = overlay(display)) return found->panel->ignoresPointer();
  return std::nullopt;
}

std::optional<QRect> CaptureOverlayController::barFrame() const {
  if (barPanel_ == nullptr) return std::nullopt;
  return barPanel_->geometry();
}

CaptureOverlayPanel* CaptureOverlayController::overlayPanel(DisplayID display) const {
  const Overlay* found = overlay(display);
  return found != nullptr ? found->panel.get() : nullptr;
}

CapturePointerView* CaptureOverlayController::pointerView(DisplayID display) const {
  const Overlay* found = overlay(display);
  return found != nullptr ? found->pointerView : nullptr;
}

// Panels of displays that remain are reused, and moved only if their frame differs. A display
// whose frame cannot be converted gets no new panel, but one it already has stays as it was.
void CaptureOverlayController::updateOverlays(const DisplayLayout& layout) {
  for (const DisplayDescription& display : layout.displays) {
    const std::optional<ScreenRect> frame = windowFrame(layout, display);
    if (!frame) continue;
    if (Overlay* existing = overlay(display.id)) {
      if (existing->panel->geometry() != toQRect(*frame)) existing->panel->setGeometry(toQRect(*frame));
    } else {
      overlays_.push_back(makeOverlay(display.id, toQRect(*frame)));
    }
  }
  // Displays gone since: their panels are ordered out and closed.
  std::erase_if(overlays_, [&](Overlay& overlay) {
    if (layout.display(overlay.display)) return false;
    windowing_.orderOut({overlay.panel.get()});
    overlay.panel->close();
    return true;
  });
}

CaptureOverlayController::Overlay CaptureOverlayController::makeOverlay(DisplayID display, const QRect& frame) {
  Overlay made{display, std::make_unique<CaptureOverlayPanel>(frame), nullptr, nullptr};
  made.pointerView = new CapturePointerView(model_, display);
  fill(made.panel.get(), made.pointerView);
  const std::weak_ptr<CaptureOverlayController*> weak = self_;
  // Keys are read by the bar panel, so a press on an overlay gives the bar the keyboard focus
  // again.
  made.pointerView->onPress = [weak] {
    const auto self = weak.lock();
    if (self && (*self)->barPanel_ != nullptr && (*self)->barIsShown_) (*self)->windowing_.makeKey(*(*self)->barPanel_);
  };
  made.pointerView->onCursor = windowing_.showCrosshair;
  made.pointerView->pointerLocation = windowing_.pointerLocation;
  made.drawing = new CaptureOverlayView(model_, display);
  fill(made.pointerView, made.drawing);
  return made;
}

// A stage change made during a sync (the sync itself dismisses) costs one more pass, never a nested one.
void CaptureOverlayController::requestSync() {
  if (isSyncing_) {
    needsSync_ = true;
    return;
  }
  isSyncing_ = true;
  do {
    // Cleared before the pass, not after it, or a request made during the pass would be lost.
    needsSync_ = false;
    syncWindows();
  } while (needsSync_);
  isSyncing_ = false;
}

// One pass brings every window in line with the model's current stage. The order matters: pixels
// are kept before any panel is shown, overlays come before the bar, leaving windows go out
// together, and a finished stage is dismissed last. Passes can repeat at the same stage, so the
// two shown flags keep steps such as ordering in from running twice.
void CaptureOverlayController::syncWindows() {
  if (barPanel_ == nullptr) return;
  const CaptureBarModel& model = *model_;
  // Remembered so that the steps for a first appearance, further down, run only in the pass that
  // brought the overlays in.
  const bool wasShown = overlaysAreShown_;
  std::vector<QWidget*> leaving;
  // From before the first panel is in until the shot has read the screen: a stage in use.
  if (model.stage().isActive() && !windowPixelsKept_ && windowing_.keepWindowPixels) {
    windowPixelsKept_ = windowing_.keepWindowPixels();
  }

  if (model.showsOverlays()) {
    if (!overlaysAreShown_) {
      // Displays may have changed since prepare, so the panels are matched to the model's layout
      // again before they are shown.
      updateOverlays(model.layout());
      // Every still before the first overlay is in, so that none shows an overlay.
      for (Overlay& overlay : overlays_) overlay.drawing->setStill(windowing_.displayStill(overlay.panel->geometry()));
      for (Overlay& overlay : overlays_) {
        // Marked before it is ordered in; a panel that still has its mark from an earlier show is
        // left alone.
        if (!panelIsMarked(*overlay.panel)) markPanel(*overlay.panel);
        windowing_.orderFront(*overlay.panel);
      }
      overlaysAreShown_ = true;
    }
    const bool countingDown = model.stage().is<CaptureBarStage::CountingDown>();
    for (Overlay& overlay : overlays_) {
      // Set again in each pass, not just on first show, because a stage change can alter it while
      // the overlays stay up.
      overlay.panel->setIgnoresPointer(!model.acceptsChoices());
      cutToTarget(overlay, countingDown);
    }
  } else if (overlaysAreShown_) {
    for (Overlay& overlay : overlays_) {
      leaving.push_back(overlay.panel.get());
      // Drops the old picture and any cut, so the next show starts from a new still and a whole
      // window.
      overlay.drawing->setStill({});
      cutToTarget(overlay, false);
    }
    overlaysAreShown_ = false;
  }

  if (model.showsBarWindow()) {
    const bool notice = model.showsNotice();
    barFloatsLow_ = notice;
    if (!barIsShown_) {
      const ScreenPoint pointer = windowing_.pointerLocation();
      // Chosen only as the bar appears, so the bar stays on its display when the pointer moves to
      // another. Without a display under the pointer the primary one is used; if there is none
      // either, placeBar leaves the panel where it is.
      barDisplay_ = model.layout().displayContaining(pointer, CoordinateSpace::quartzGlobal());
      if (!barDisplay_) barDisplay_ = model.layout().primary();
    }
    const QSize size = barView_->sizeHint();
    // The bar is placed afresh when it appears or when it changes between controls and a notice.
    // If it is already up and stays a notice, only its new size is passed on. The comparison needs
    // the old barShowsNotice_, so that is updated afterwards.
    placeBar(!barIsShown_ || barShowsNotice_ != notice, size);
    barShowsNotice_ = notice;
    if (!barIsShown_) {
      if (!panelIsMarked(*barPanel_)) markPanel(*barPanel_);
      windowing_.orderFront(*barPanel_);
      windowing_.makeKey(*barPanel_);
      // Set last: until then, size reports from the bar view are ignored.
      barIsShown_ = true;
    }
  } else if (barIsShown_) {
    leaving.push_back(barPanel_.get());
    barIsShown_ = false;
  }
  // The overlays and the bar go as a capture is confirmed, which reads the screen right after: a frame
  // of a compositing manager must not still hold one of them.
  if (!leaving.empty()) windowing_.orderOut(leaving);
  // Comes after the windows have been ordered out, and holds on through every active stage, even
  // those that show no overlays.
  if (!model.stage().isActive()) windowPixelsKept_.reset();

  if (overlaysAreShown_ && !wasShown) {
    notePresentation();
    const ScreenPoint pointer = windowing_.pointerLocation();
    if (const auto display = model.layout().displayContaining(pointer, CoordinateSpace::quartzGlobal())) {
      // A resting pointer sends no move event, so its position is passed on by hand and the view
      // under it can react at once.
      if (Overlay* found = overlay(display->id)) found->pointerView->pointerMoved(pointer);
    }
  }

  // The windows are dealt with by now. The stage change that dismissing causes comes back through
  // requestSync and is handled as another pass.
  if (model.stage().is<CaptureBarStage::Done>() || model.stage().is<CaptureBarStage::Cancelled>()) model_->dismiss();
}

// A still would hide the live screen while the countdown lets the pointer through: the overlay then
// shows only the target's outline. With see-through windows the dimming shows the live screen anyway.
void CaptureOverlayController::cutToTarget(Overlay& overlay, bool countingDown) {
  // Three cases: counting down over a still cuts the panel to the outline, while counting down
  // without a still, or any other stage, removes a mask if there is one. The still must therefore
  // be set before this is called.
  if (countingDown && !overlay.drawing->still().isNull()) {
    overlay.panel->setMask(overlay.drawing->targetOutline());
  } else if (!overlay.panel->mask().isEmpty()) {
    overlay.panel->clearMask();
  }
}

bool CaptureOverlayController::windowsKeepTheirPlace() const {
  for (const Overlay& overlay : overlays_) {
    if (!panelKeepsItsPlace(*overlay.panel)) return false;
  }
  return barPanel_ != nullptr && panelKeepsItsPlace(*barPanel_);
}

// A bar that is not built yet counts as hidden here, whereas windowsKeepTheirPlace answers false
// for it. Before prepare, with no overlays, this one is true and that one false.
bool CaptureOverlayController::windowsAreHiddenFromOtherReaders() const {
  for (const Overlay& overlay : overlays_) {
    if (!panelIsMarked(*overlay.panel)) return false;
  }
  return barPanel_ == nullptr || panelIsMarked(*barPanel_);
}

// The placement is worked out in the model's global space, so the panel's present geometry is
// converted to it and the result converted back. Without a bar, a chosen display or a resulting
// frame, nothing moves.
void CaptureOverlayController::placeBar(bool reposition, QSize size) {
  if (barPanel_ == nullptr || !barDisplay_) return;
  const std::optional<ScreenRect> frame =
      CaptureBarPlacement::place(windowFrame(model_->layout(), *barDisplay_), toScreenRect(barPanel_->geometry()),
                                 size.width(), size.height(), model_->showsNotice(), reposition);
  if (!frame) return;
  const QRect placed = toQRect(*frame);
  if (placed != barPanel_->geometry()) barPanel_->setGeometry(placed);
}

void CaptureOverlayController::notePresentation() {
  const std::optional<double> start = model_->presentationStartedUptime();
  // Each start time is measured once, so overlays that come back within the same presentation do
  // not overwrite its figure.
  if (!start || start == timedStart_) return;
  timedStart_ = start;
  const double now = std::chrono::duration<double>(HostClock::now().time_since_epoch()).count();
  // Both times are in seconds: a start at 12.000 and now at 12.045 give 45 ms. A start later than
  // now gives 0 instead of a negative time.
  const double milliseconds = std::max(0.0, (now - *start) * 1000);
  lastPresentation_ = Presentation{static_cast<int>(overlays_.size()), milliseconds};
  QuorvelCore::logger("ProductUI")
      ->info("capture bar on screen: {} displays, {:.1f} ms from the key", lastPresentation_->displays, milliseconds);
}

}  // namespace quorvel
