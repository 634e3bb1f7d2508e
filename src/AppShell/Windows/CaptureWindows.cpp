/*
 * Joins the capture bar, the shot preview and the capture settings to the windows that show them.
 * The models are made together at their first use and stay for the life of this object, while the
 * overlay and preview controllers are made by the launch steps and dropped by the close steps. The
 * commands handed to the menus check for those controllers at each use, so a menu may be made
 * before the launch steps and outlast the close steps.
 */
#include "AppShell/Windows/CaptureWindows.h"

#include <utility>

#include "AppShell/Services/AppShellModule.h"
#include "AppShell/Services/ShellServices.h"
#include "AppShell/Services/UsableScreenArea.h"
#include "AppShell/Windows/ShellMarkupEditor.h"
#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"
#include "CaptureBar/Shots/ShotPreviewModel.h"
#include "ProductServices/Composition/LiveServices.h"
#include "ProductServices/Composition/ProductJoins.h"
#include "ProductServices/Keys/LiveHotKeyRegistrar.h"
#include "ProductServices/Keys/LiveKeyLabels.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductServices/X11/X11Connection.h"
#include "ProductUI/Models/Series/SeriesMenuModel.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Models/Settings/ShortcutKeys.h"
#include "ProductUI/Widgets/CaptureBar/CaptureCommands.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayController.h"
#include "ProductUI/Widgets/Markup/MarkupEditorController.h"
#include "ProductUI/Widgets/ShotPreview/ShotPreviewController.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// For the panels that captures read the screen beneath: while they show, the server keeps the other
// windows' pixels for the captures' connection.
CaptureWindowing keepingWindowPixels(std::shared_ptr<X11Connection> connection) {
  CaptureWindowing windowing = CaptureWindowing::live();
  // The callback holds the connection itself, so the connection lives at least as long as any
  // panel that may ask for the lease.
  windowing.keepWindowPixels = [connection = std::move(connection)] { return connection->leaseWindowPixels(); };
  return windowing;
}

}  // namespace

CaptureWindows::CaptureWindows(ShellServices& services, ShellMarkupEditor& editor)
    : services_(services), editor_(editor) {}

CaptureWindows::~CaptureWindows() = default;

// The parts are stored only once all three are made, so a maker that called back into this method
// would start a second set.
CaptureWindows::Parts& CaptureWindows::getParts() {
  if (!parts_) {
    const CaptureServices& capture = services_.getLiveServices().capture;
    ProductJoins& joins = services_.getProductJoins();
    std::shared_ptr<ShotPreviewModel> preview = capture.makeShotPreviewModel(editor_.get());
    // The editor's callback holds the preview weakly, so it does not keep the model alive. A
    // finished shot is shown only when the preview is empty; a shot already there is not replaced.
    editor_.get()->setOnFinished([weakPreview = std::weak_ptr<ShotPreviewModel>(preview)](const SavedShot& shot) {
      const auto preview = weakPreview.lock();
      if (preview && !preview->shot()) preview->show(shot, std::nullopt);
    });
    // The series launcher comes with the series interface: a reminder shown nowhere would hold every
    // series.
    std::shared_ptr<CaptureBarModel> bar =
        capture.makeCaptureBarModel(joins.shotSink(preview), joins.recordingLauncher());
    // Set before the bar is handed to the settings model or stored, so no user of the parts sees a
    // bar without it.
    bar->activity = joins.captureActivity();
    std::shared_ptr<CaptureSettingsModel> settings = capture.makeCaptureSettingsModel(bar);
    parts_ = Parts{std::move(preview), std::move(bar), std::move(settings)};
  }
  return *parts_;
}

void CaptureWindows::launchBar() {
  const CaptureServices& capture = services_.getLiveServices().capture;
  const Parts& parts = getParts();
  // The overlays are made and prepared for the current displays before the shortcut starts, so the
  // first press finds them ready. A refused shortcut does not stop the launch: it is only logged,
  // and the bar can still be opened from the menus.
  overlay_ = std::make_unique<CaptureOverlayController>(parts.bar, services_.main(), services_.start().identity.name,
                                                        keepingWindowPixels(capture.connection));
  overlay_->prepare(capture.displays->currentLayout());
  parts.bar->startShortcut(capture.hotKeys);
  QuorvelCore::logger(AppShellModule::logCategory)
      ->info("capture bar ready: {} displays, a shortcut refused {}", overlay_->overlayDisplays().size(),
             parts.bar->shortcutError().has_value());
}

void CaptureWindows::launchShotPreview() {
  const CaptureServices& capture = services_.getLiveServices().capture;
  const std::shared_ptr<LiveDisplayLister> displays = capture.displays;
  // The lister is captured by shared pointer, as the controller asks for the usable area around a
  // point long after this method has returned.
  shotPreview_ = std::make_unique<ShotPreviewController>(
      services_.main(), getParts().preview, keepingWindowPixels(capture.connection),
      [displays](QPoint point) { return usableScreenArea(*displays, point); },
      capture.markup.handOff);
  shotPreview_->start();
}

void CaptureWindows::toggleBar() {
  // Does nothing before launchBar and again after closeBar; it tests parts_ directly so that a
  // menu command never builds the models.
  if (overlay_ && parts_) parts_->bar->toggle();
}

QMenu* CaptureWindows::makeCommands(QWidget* parent) {
  // One series model serves every capture menu. The series is looked up only when that model is
  // made, at the first call, so the joins must have it by then for the menus to follow it.
  if (!seriesMenu_) {
    seriesMenu_ = std::make_shared<SeriesMenuModel>();
    if (const std::shared_ptr<SeriesModel>& series = services_.getProductJoins().series()) seriesMenu_->follow(series);
  }
  // The new menu belongs to its parent through Qt. Its commands capture this object, so it must
  // not be used after this object is gone.
  return new CaptureCommands(
      seriesMenu_, [this] { toggleBar(); },
      [this] {
        if (shotPreview_) shotPreview_->focus();
      },
      [this] { return shotPreview_ && shotPreview_->isShown(); }, parent);
}

std::optional<std::string> CaptureWindows::shortcutLabel() {
  const CaptureBarModel& bar = *getParts().bar;
  // Returns before the key labels are asked, which a refused shortcut does not need.
  if (bar.shortcutError()) return std::nullopt;
  const KeyName key = bar.shortcut().keyName(*services_.getLiveServices().capture.keyLabels);
  // Written the way this desktop writes key caps, "Ctrl+Shift+5", not as glyphs.
  return L10n::Shell::keyCaps(ShortcutKeys(bar.shortcut(), key));
}

// Drops the window only; the preview model stays in the parts, and the menu's focus command then
// does nothing.
void CaptureWindows::closeShotPreview() { shotPreview_.reset(); }

void CaptureWindows::closeBar() { overlay_.reset(); }

}  // namespace quorvel
