#include "AppShell/Shell.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AppShell/AppShellModule.h"
#include "AppShell/DayChangeTimer.h"
#include "AppShell/ShellTray.h"
#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/Settings/CaptureSettingsModel.h"
#include "CaptureBar/Shots/ShotFileWriter.h"
#include "CaptureBar/Shots/ShotPreviewModel.h"
#include "ProductServices/Clipboard/LivePasteboard.h"
#include "ProductServices/Composition/LiveServices.h"
#include "ProductServices/Composition/ProductJoins.h"
#include "ProductServices/Keys/LiveHotKeyRegistrar.h"
#include "ProductServices/LibraryRuntime/LibraryLocations.h"
#include "ProductServices/Shots/LiveShotsFolder.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayController.h"
#include "QuorvelCore/HiddenLeftovers.h"
#include "QuorvelCore/Logging.h"

namespace quorvel {

namespace {

// The library's wait at quit, in seconds, both in the quit sequence and while the application ends.
constexpr double libraryPatienceSeconds = 2;

}  // namespace

Shell::Shell(Start start) : start_(std::move(start)) {}

Shell::~Shell() = default;

LiveServices& Shell::getLiveServices() {
  if (!liveServices_) {
    liveServices_ = std::make_unique<LiveServices>(start_.identity, start_.connection, start_.pixelScale,
                                                   start_.storage, *start_.main);
  }
  return *liveServices_;
}

ProductJoins& Shell::getProductJoins() {
  if (!productJoins_) {
    LiveServices& services = getLiveServices();
    productJoins_ = std::make_unique<ProductJoins>(
        *start_.main, *start_.pool, services.library.runtime,
        [pasteboard = services.capture.pasteboard] { pasteboard->keepPromise(); },
        [services](std::shared_ptr<SeriesSink> sink) { return services.series().makeSeriesModel(std::move(sink)); },
        ProductJoins::Patience{});
  }
  return *productJoins_;
}

Shell::CaptureBarParts& Shell::getCaptureBarParts() {
  if (!captureBarParts_) {
    const CaptureServices& capture = getLiveServices().capture;
    ProductJoins& joins = getProductJoins();
    std::shared_ptr<ShotPreviewModel> preview = capture.makeShotPreviewModel(nullptr);
    // No recorder yet. No series launcher either until the series has an interface: its reminder,
    // shown nowhere, would hold every series.
    std::shared_ptr<CaptureBarModel> bar = capture.makeCaptureBarModel(joins.shotSink(preview), nullptr);
    bar->activity = joins.captureActivity();
    std::shared_ptr<CaptureSettingsModel> settings = capture.makeCaptureSettingsModel(bar);
    captureBarParts_ = CaptureBarParts{std::move(preview), std::move(bar), std::move(settings)};
  }
  return *captureBarParts_;
}

void Shell::launch() {
  if (overlayController_) return;
  sweepLeftovers();
  launchCaptureBar();
  launchSeries();
  launchLibrary();
  tray_ = std::make_unique<ShellTray>(start_.identity.name, ShellTray::Commands{
                                                                [this] { showBar(); },
                                                                [this] { showLibraryWindow(); },
                                                                [this] { requestQuit(); },
                                                            });
  QuorvelCore::logger(AppShellModule::logCategory)->info("launched");
}

void Shell::launchCaptureBar() {
  const CaptureServices& capture = getLiveServices().capture;
  const CaptureBarParts& parts = getCaptureBarParts();
  overlayController_ =
      std::make_unique<CaptureOverlayController>(parts.bar, *start_.main, start_.identity.name, CaptureWindowing::live());
  overlayController_->prepare(capture.displays->currentLayout());
  parts.bar->startShortcut(capture.hotKeys);
  QuorvelCore::logger(AppShellModule::logCategory)
      ->info("capture bar ready: {} displays, a shortcut refused {}", overlayController_->overlayDisplays().size(),
             parts.bar->shortcutError().has_value());
}

void Shell::launchSeries() {
  ProductJoins& joins = getProductJoins();
  if (!joins.series()) return;
  spawn(*start_.main, joins.recoverSeriesAtLaunch());
}

void Shell::launchLibrary() {
  spawn(*start_.main, getLiveServices().library.runtime->start());
  dayChange_ = std::make_unique<DayChangeTimer>(
      [] { QuorvelCore::logger(AppShellModule::logCategory)->debug("a new calendar day began"); });
}

void Shell::sweepLeftovers() {
  LiveServices& services = getLiveServices();
  const LibraryLocations locations = LibraryLocations::standard(start_.identity);
  std::set<std::filesystem::path> folders{services.capture.shotsFolder->shotsFolder(), locations.folders.pictures(),
                                          locations.folders.movies(), locations.databaseFile.parent_path()};
  std::vector<std::string> prefixes;
  for (const ProductIdentity::HiddenFileKind& kind :
       {ShotFileWriter::hiddenFileKind(), ProductIdentity::HiddenFileKind::video(),
        ProductIdentity::HiddenFileKind::exportKind(), ProductIdentity::HiddenFileKind::split()}) {
    prefixes.push_back(start_.identity.hiddenFilePrefix(kind));
  }
  spawn(*start_.pool,
        [folders = std::move(folders), prefixes = std::move(prefixes), launchedAt = start_.launchedAt]() -> Task<void> {
          for (const std::filesystem::path& folder : folders) HiddenLeftovers::sweep(folder, prefixes, launchedAt);
          co_return;
        });
}

void Shell::showBar() {
  if (overlayController_ && captureBarParts_) captureBarParts_->bar->toggle();
}

void Shell::showLibraryWindow() {}

void Shell::requestQuit() {
  if (productJoins_ && productJoins_->finishBeforeQuitting(start_.endLoop)) return;
  start_.endLoop();
}

void Shell::applicationWillTerminate() {
  if (liveServices_) {
    liveServices_->capture.pasteboard->keepPromise();
    liveServices_->library.runtime->stopBeforeQuit(libraryPatienceSeconds);
  }
}

void Shell::closeWindows() {
  tray_.reset();
  overlayController_.reset();
  dayChange_.reset();
}

}  // namespace quorvel
