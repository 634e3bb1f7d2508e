#pragma once
// Puts the capture bar model on the screen: one overlay panel per display, which shows that display's
// scene and takes the pointer, and the bar's panel above them, which shows the bar or its notices.
// It has no state machine of its own: after every change of the model's stage it brings the windows
// into line (which are in, which takes the keyboard, how the bar floats, where it stands), and it
// measures how long the windows took to come in after the capture shortcut was pressed.
//
// Everything that does not depend on the stage is built in prepare(), so that a presentation only
// orders finished windows in. Positions are in the desktop's global space (points from the primary
// display's top-left corner, y downward). Without a compositing manager each overlay paints a still of
// its display beneath its scene, taken as the overlays come in.
#include <QRect>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CaptureBar/Geometry/DisplayLayout.h"
#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"

namespace quorvel {

class CaptureBarModel;
class CaptureBarPanel;
class CaptureBarWindowView;
class CaptureOverlayPanel;
class CaptureOverlayView;
class CapturePointerView;
class Executor;

class CaptureOverlayController {
 public:
  struct Presentation {
    int displays = 0;
    // From the shortcut press to the windows being in; never negative.
    double milliseconds = 0;
    bool operator==(const Presentation&) const = default;
  };

  // The allowance for the windows to be in after the shortcut press, for comparison only.
  static constexpr double presentationBudget = 100;

  // Makes no window and does not touch the model. The notices' requests run on `mainExecutor`.
  CaptureOverlayController(std::shared_ptr<CaptureBarModel> model, Executor& mainExecutor, std::string productName,
                           CaptureWindowing windowing);
  ~CaptureOverlayController();
  CaptureOverlayController(const CaptureOverlayController&) = delete;
  CaptureOverlayController& operator=(const CaptureOverlayController&) = delete;

  // Builds or refreshes the overlays for the layout, builds the bar's panel once, takes the model's
  // stage observer and brings the windows into line.
  void prepare(const DisplayLayout& layout);

  bool overlaysAreShown() const { return overlaysAreShown_; }
  bool barIsShown() const { return barIsShown_; }
  const std::optional<Presentation>& lastPresentation() const { return lastPresentation_; }
  std::vector<DisplayID> overlayDisplays() const;
  std::optional<QRect> overlayFrame(DisplayID display) const;
  std::optional<bool> overlayIgnoresPointer(DisplayID display) const;
  std::optional<QRect> barFrame() const;
  // Every panel floats above other windows without the window manager, see-through, and only the bar
  // takes the keyboard; false before prepare().
  bool windowsKeepTheirPlace() const;
  // Every panel carries the application's panel mark (true with no panels).
  bool windowsAreHiddenFromOtherReaders() const;
  // The bar floats below other floating windows while a notice shows.
  bool barFloatsLow() const { return barPanel_ != nullptr && barFloatsLow_; }

  // For tests and pictures.
  CaptureBarPanel* barPanel() const { return barPanel_.get(); }
  CaptureBarWindowView* barView() const { return barView_; }
  CaptureOverlayPanel* overlayPanel(DisplayID display) const;
  CapturePointerView* pointerView(DisplayID display) const;

 private:
  struct Overlay;

  void updateOverlays(const DisplayLayout& layout);
  Overlay makeOverlay(DisplayID display, const QRect& frame);
  Overlay* overlay(DisplayID display);
  const Overlay* overlay(DisplayID display) const;
  void requestSync();
  void syncWindows();
  void cutToTarget(Overlay& overlay, bool countingDown);
  void placeBar(bool reposition, QSize size);
  void notePresentation();

  std::shared_ptr<CaptureBarModel> model_;
  Executor& main_;
  std::string productName_;
  CaptureWindowing windowing_;
  std::vector<Overlay> overlays_;
  std::unique_ptr<CaptureBarPanel> barPanel_;
  CaptureBarWindowView* barView_ = nullptr;
  std::optional<DisplayDescription> barDisplay_;
  bool barShowsNotice_ = false;
  bool barFloatsLow_ = false;
  bool isSyncing_ = false;
  bool needsSync_ = false;
  std::optional<double> timedStart_;
  bool overlaysAreShown_ = false;
  bool barIsShown_ = false;
  std::optional<Presentation> lastPresentation_;
  // Other windows' pixels, kept off screen while the bar is in use.
  std::shared_ptr<const void> windowPixelsKept_;
  // Closures handed to the model and views hold this weakly through it.
  std::shared_ptr<CaptureOverlayController*> self_;
};

}  // namespace quorvel
