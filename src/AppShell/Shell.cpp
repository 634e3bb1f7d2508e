#include "AppShell/Shell.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AppShell/AppShellModule.h"
#include "AppShell/DayChangeTimer.h"
#include "AppShell/LaunchSweep.h"
#include "AppShell/ShellFacts.h"
#include "AppShell/LibraryFileNotices.h"
#include "AppShell/ShellHelp.h"
#include "AppShell/ShellTray.h"
#include "AppShell/UsableScreenArea.h"
#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/Series/SeriesTerms.h"
#include "CaptureBar/Settings/CaptureSettingsModel.h"
#include "CaptureBar/Shots/ShotFileWriter.h"
#include "CaptureBar/Shots/ShotPreviewModel.h"
#include "ProductServices/Clipboard/LivePasteboard.h"
#include "ProductServices/Composition/JoinedLibraryWindow.h"
#include "ProductServices/Composition/LiveServices.h"
#include "ProductServices/Composition/ProductJoins.h"
#include "ProductServices/Keys/LiveHotKeyRegistrar.h"
#include "ProductServices/Keys/LiveKeyLabels.h"
#include "ProductServices/Library/LiveLibraryThumbnailer.h"
#include "ProductServices/LibraryRuntime/LibraryLocations.h"
#include "ProductServices/Composition/LibraryWork.h"
#include "ProductServices/Panels/LiveExportSavePanel.h"
#include "ProductServices/Panels/LiveMarkupSavePanel.h"
#include "ProductServices/Recorder/LiveRecorder.h"
#include "ProductServices/Players/LiveExportPlayer.h"
#include "ProductServices/Sharing/LiveExportSharePresenter.h"
#include "ProductServices/Sharing/LiveMarkupSharePresenter.h"
#include "ProductUI/LibraryDetail/LibraryDetailView.h"
#include "ProductServices/Shots/LiveShotsFolder.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductUI/Models/Library/LibraryExportOpener.h"
#include "ProductUI/Models/Recording/RecordingMenuModel.h"
#include "ProductUI/Models/Search/SearchShortcutModel.h"
#include "ProductUI/Models/Series/SeriesMenuModel.h"
#include "ProductUI/Models/Settings/LibrarySettingsModel.h"
#include "ProductUI/Models/Settings/RegisteredShortcutKeys.h"
#include "ProductUI/Models/Settings/SettingsParts.h"
#include "ProductUI/Models/Settings/ShellFolders.h"
#include "ProductUI/Models/Settings/ShellShortcuts.h"
#include "ProductUI/Models/Settings/ShortcutKeys.h"
#include "ProductUI/Models/Texts/ShellTexts.h"
#include "ProductUI/Presentation/RecordingCommands.h"
#include "ProductUI/Presentation/RecordingInterface.h"
#include "ProductUI/Presentation/RecordingMenuBarMark.h"
#include "ProductUI/Presentation/SeriesInterface.h"
#include "ProductUI/Widgets/CaptureBar/CaptureCommands.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayController.h"
#include "ProductUI/Widgets/Export/ExportController.h"
#include "ProductUI/Widgets/Help/ApplicationKeys.h"
#include "ProductUI/Widgets/Look/WindowPlacement.h"
#include "ProductUI/Widgets/Library/LibrarySearchPanelController.h"
#include "ProductUI/Widgets/Library/LibraryWindowOpener.h"
#include "ProductUI/Widgets/Library/LibraryWindowView.h"
#include "ProductUI/Widgets/Markup/MarkupEditorController.h"
#include "ProductUI/Widgets/Panels/ActiveWindowKeys.h"
#include "ProductUI/Widgets/Settings/SettingsWindowController.h"
#include "ProductUI/Widgets/Welcome/OnboardingWindowController.h"
#include "ProductUI/Widgets/ShotPreview/ShotPreviewController.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Product/Logging.h"
#include "Recording/RecordingModel.h"

namespace quorvel {

namespace {

// The library's wait at quit, in seconds, both in the quit sequence and while the application ends.
constexpr double libraryPatienceSeconds = 2;

// The clock the global shortcuts stamp their presses with, in seconds.
double pressClockSeconds() { return std::chrono::duration<double>(HostClock::now().time_since_epoch()).count(); }

}  // namespace

Shell::Shell(Start start) : start_(std::move(start)) {}

Shell::~Shell() = default;

LiveServices& Shell::getLiveServices() {
  if (!liveServices_) {
    liveServices_ = std::make_unique<LiveServices>(start_.identity, start_.connection, start_.pixelScale,
                                                   start_.storage, *start_.main);
    liveServices_->capture.hotKeys->offerPressesFirst(&activeWindowTakesKeys);
  }
  return *liveServices_;
}

ProductJoins& Shell::getProductJoins() {
  if (!productJoins_) {
    LiveServices& services = getLiveServices();
    productJoins_ = std::make_unique<ProductJoins>(
        *start_.main, *start_.pool, services.library, services.recording.recorder,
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
    std::shared_ptr<ShotPreviewModel> preview = capture.makeShotPreviewModel(getMarkupEditor());
    getMarkupEditor()->setOnFinished([weakPreview = std::weak_ptr<ShotPreviewModel>(preview)](const SavedShot& shot) {
      const auto preview = weakPreview.lock();
      if (preview && !preview->shot()) preview->show(shot, std::nullopt);
    });
    // The series launcher comes with the series interface: a reminder shown nowhere would hold every
    // series.
    std::shared_ptr<CaptureBarModel> bar =
        capture.makeCaptureBarModel(joins.shotSink(preview), joins.recordingLauncher());
    bar->activity = joins.captureActivity();
    std::shared_ptr<CaptureSettingsModel> settings = capture.makeCaptureSettingsModel(bar);
    captureBarParts_ = CaptureBarParts{std::move(preview), std::move(bar), std::move(settings)};
  }
  return *captureBarParts_;
}

JoinedLibraryWindow& Shell::getLibraryWindowParts() {
  if (!libraryWindowParts_) {
    LiveServices& services = getLiveServices();
    const MarkupServices& markup = services.capture.markup;
    const LibraryFileNotices notices = LibraryFileNotices::over(markupEditor_, exportController_);
    const LibraryWork work{
        .annotator = getMarkupEditor(),
        .exporter = std::make_shared<LibraryExportOpener>([this](const std::filesystem::path& recording) {
          getExportController()->exportRecording(recording, ExportFormat::mp4);
        }),
        .handOff = markup.handOff,
        .shotCopier = markup.shotCopier,
        .pasteboard = services.capture.pasteboard,
        .changes = markup.changes,
        .fileWillLeave = notices.willLeave,
        .fileLeft = notices.left,
    };
    libraryWindowParts_ = getProductJoins().makeLibraryWindow(
        LibraryServices::liveRevealer(*start_.main), LibraryServices::liveTrash(),
        std::make_shared<LiveLibraryThumbnailer>(), work, [this] { return captureShortcutLabel(); });
    // The empty library names the capture shortcut in force. Its label is read again only when the
    // shortcut or whether it is registered changed: naming the key asks the display for its keyboard.
    const std::shared_ptr<CaptureBarModel>& bar = getCaptureBarParts().bar;
    tokens_.push_back(bar->observe([bar = std::weak_ptr<CaptureBarModel>(bar),
                                    model = std::weak_ptr<LibraryWindowModel>(libraryWindowParts_->model()),
                                    read = std::pair(bar->shortcut(), bar->shortcutError().has_value())]() mutable {
      const auto heldBar = bar.lock();
      const auto heldModel = model.lock();
      if (!heldBar || !heldModel) return;
      const std::pair now(heldBar->shortcut(), heldBar->shortcutError().has_value());
      if (now == read) return;
      read = now;
      heldModel->captureShortcutChanged();
    }));
  }
  return *libraryWindowParts_;
}

const std::shared_ptr<MarkupEditorController>& Shell::getMarkupEditor() {
  if (!markupEditor_) {
    const MarkupServices& markup = getLiveServices().capture.markup;
    markupEditor_ = MarkupEditorController::make(*start_.main, markup.makeWindowModel(), CaptureWindowing::live());
    const std::weak_ptr<MarkupEditorController> editor = markupEditor_;
    markup.savePanel->window = [editor]() -> QWidget* {
      const auto held = editor.lock();
      return held ? held->hostWindow() : nullptr;
    };
    markup.sharePresenter->anchor = [editor]() -> QWidget* {
      const auto held = editor.lock();
      return held ? held->shareAnchor() : nullptr;
    };
    getProductJoins().setSaveMarkup([editor] {
      const auto held = editor.lock();
      return !held || held->storeBeforeQuitting();
    });
  }
  return markupEditor_;
}

const std::shared_ptr<ExportController>& Shell::getExportController() {
  if (!exportController_) {
    const ExportServices& exports = getLiveServices().capture.exports;
    std::shared_ptr<ExportWindowModel> model = exports.makeWindowModel();
    model->onExported = [this](const ExportedFile& file) { getProductJoins().exported(file); };
    exportController_ = ExportController::make(std::move(model), exports.player, CaptureWindowing::live());
    const std::weak_ptr<ExportController> controller = exportController_;
    exports.savePanel->window = [controller]() -> QWidget* {
      const auto held = controller.lock();
      return held ? held->hostWindow() : nullptr;
    };
    exports.sharePresenter->anchor = [controller]() -> QWidget* {
      const auto held = controller.lock();
      return held ? held->shareAnchor() : nullptr;
    };
    getProductJoins().setStopExport([controller](double seconds) {
      if (const auto held = controller.lock()) held->stopForQuit(seconds);
    });
    QuorvelCore::logger(AppShellModule::logCategory)
        ->info("export ready: the export window was made for its first recording");
  }
  return exportController_;
}

Shell::SearchPanelParts& Shell::getSearchPanelParts() {
  if (!searchPanelParts_) {
    LiveServices& services = getLiveServices();
    std::shared_ptr<LibrarySearchPanelModel> panel = services.library.makeSearchPanelModel(
        *start_.main,
        [this](const SearchHit& hit) {
          showLibraryWindow();
          getLibraryWindowParts().model()->open(hit);
        },
        &pressClockSeconds);
    std::shared_ptr<SearchShortcutModel> shortcut = SearchShortcutModel::make(
        *start_.main, services.capture.hotKeys, services.capture.settings, services.capture.keyLabels,
        [weakPanel = std::weak_ptr<LibrarySearchPanelModel>(panel)](std::optional<double> pressedAt) {
          if (const auto panel = weakPanel.lock()) panel->toggle(pressedAt);
        });
    searchPanelParts_ = SearchPanelParts{std::move(panel), std::move(shortcut)};
  }
  return *searchPanelParts_;
}

void Shell::launch() {
  if (overlayController_) return;
  sweepLeftovers();
  LiveServices& services = getLiveServices();
  services.capture.markup.removeOldDragFiles();
  services.recording.live->useListing();
  getProductJoins().connect();
  launchCaptureBar();
  launchShotPreview();
  // Not kept: what it recovers reaches the library through the joins.
  services.recording.recorder->recoverAtLaunch();
  start_.main->enqueue([this] { launchRecording(); });
  launchSeries();
  launchLibrary();
  // No menu bar of the desktop's own: the capture and Recording menus hang in the tray's menu and the
  // windows' bars.
  tray_ = std::make_unique<ShellTray>(
      start_.identity.name, makeCaptureCommands(nullptr), makeRecordingCommands(nullptr),
      [this] { showLibraryWindow(); }, getApplicationKeys());
  getHelp().addTrayItems(tray_->menu());
  launchHelp();
  QuorvelCore::logger(AppShellModule::logCategory)->info("launched");
}

// Last in the launch, after the Help menu's search is made for every launch; the welcome's first-launch
// showing belongs after the library window, for a person's launch only.
void Shell::launchHelp() {
  if (!showsWindows(start_.reason)) {
    // Also on the next turn: a window something asked for during the launch is shown only then.
    closeLibraryWindows();
    start_.main->enqueue([] { closeLibraryWindows(); });
    return;
  }
  showLibraryWindow();
  getWelcomeWindow().showAtFirstLaunch();
}

void Shell::closeLibraryWindows() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName().startsWith(QLatin1String(LibraryWindowView::sceneIdentifier))) window->close();
  }
}

void Shell::launchCaptureBar() {
  const CaptureServices& capture = getLiveServices().capture;
  const CaptureBarParts& parts = getCaptureBarParts();
  overlayController_ = std::make_unique<CaptureOverlayController>(parts.bar, *start_.main, start_.identity.name,
                                                                  CaptureWindowing::live());
  overlayController_->prepare(capture.displays->currentLayout());
  parts.bar->startShortcut(capture.hotKeys);
  QuorvelCore::logger(AppShellModule::logCategory)
      ->info("capture bar ready: {} displays, a shortcut refused {}", overlayController_->overlayDisplays().size(),
             parts.bar->shortcutError().has_value());
}

void Shell::launchShotPreview() {
  const std::shared_ptr<LiveDisplayLister> displays = getLiveServices().capture.displays;
  shotPreview_ = std::make_unique<ShotPreviewController>(
      *start_.main, getCaptureBarParts().preview, CaptureWindowing::live(),
      [displays](QPoint point) { return usableScreenArea(*displays, point); },
      getLiveServices().capture.markup.handOff);
  shotPreview_->start();
}

QMenu* Shell::makeCaptureCommands(QWidget* parent) {
  if (!seriesMenu_) {
    seriesMenu_ = std::make_shared<SeriesMenuModel>();
    if (const std::shared_ptr<SeriesModel>& series = getProductJoins().series()) seriesMenu_->follow(series);
  }
  return new CaptureCommands(
      seriesMenu_, [this] { showBar(); },
      [this] {
        if (shotPreview_) shotPreview_->focus();
      },
      [this] { return shotPreview_ && shotPreview_->isShown(); }, parent);
}

const std::shared_ptr<RecordingMenuModel>& Shell::getRecordingMenuModel() {
  if (!recordingMenu_) recordingMenu_ = std::make_shared<RecordingMenuModel>();
  return recordingMenu_;
}

QMenu* Shell::makeRecordingCommands(QWidget* parent) {
  return new RecordingCommands(*start_.main, getRecordingMenuModel(), parent);
}

void Shell::launchRecording() {
  if (recordingInterface_) return;
  const std::shared_ptr<RecorderComposition>& recorder = getLiveServices().recording.recorder;
  recordingItemMenu_.reset(makeRecordingCommands(nullptr));
  recordingInterface_ = std::make_unique<RecordingInterface>(*start_.main, recorder->model(), start_.identity.name,
                                                             RecordingMenuBarMark::image(), recordingItemMenu_.get(),
                                                             RecordingInterface::Surfaces::live());
  recordingInterface_->start();
  getRecordingMenuModel()->follow(recorder->model());
}

void Shell::launchSeries() {
  ProductJoins& joins = getProductJoins();
  if (!joins.series()) return;
  seriesInterface_ = std::make_unique<SeriesInterface>(
      *start_.main, joins.series(), start_.identity.name, RecordingMenuBarMark::image(),
      [this] { showLibraryWindow(); }, SeriesInterface::Surfaces::live());
  seriesInterface_->start();
  getCaptureBarParts().bar->seriesLauncher = joins.series();
  // Started once the interface follows, so that a recovery count is shown.
  spawn(*start_.main, joins.recoverSeriesAtLaunch());
}

void Shell::launchLibrary() {
  spawn(*start_.main, getLiveServices().library.runtime->start());
  JoinedLibraryWindow& window = getLibraryWindowParts();
  window.start();
  const std::shared_ptr<LibraryWindowModel> model = window.model();
  tokens_.push_back(model->itemCount().observe([model] {
    QuorvelCore::logger(AppShellModule::logCategory)->info("library window lists {} items", model->itemCount().get());
  }));
  launchSearchPanel();
  dayChange_ = std::make_unique<DayChangeTimer>([this] {
    QuorvelCore::logger(AppShellModule::logCategory)->debug("a new calendar day began");
    getLibraryWindowParts().model()->dayChanged();
  });
}

void Shell::launchSearchPanel() {
  if (searchPanelController_) return;
  const SearchPanelParts& parts = getSearchPanelParts();
  const std::shared_ptr<LiveDisplayLister> displays = getLiveServices().capture.displays;
  searchPanelController_ = std::make_unique<LibrarySearchPanelController>(
      *start_.main, parts.panel, getLibraryWindowParts().thumbnails(),
      LibrarySearchPanelController::Presenting::onScreen(),
      [displays](QPoint point) { return usableScreenArea(*displays, point); }, Calendar::current(), &pressClockSeconds);
  searchPanelController_->start();
  parts.shortcut->start();
  const std::shared_ptr<LibrarySearchPanelModel> panel = parts.panel;
  tokens_.push_back(panel->search().answered().observe([panel] {
    if (const auto& answered = panel->search().answered().get()) {
      QuorvelCore::logger(AppShellModule::logCategory)
          ->info("search panel lists {} items for \"{}\"", panel->search().itemCount(), answered->words);
    }
  }));
  QuorvelCore::logger(AppShellModule::logCategory)
      ->info("search panel ready, its shortcut refused {}", parts.shortcut->shortcutError().get().has_value());
  // The panel's window is made on the next turn, off the launch and ahead of the first press.
  QTimer::singleShot(0, [this] {
    if (searchPanelController_) searchPanelController_->prepare();
  });
}

void Shell::makeLibraryWindow() {
  const JoinedLibraryWindow& parts = getLibraryWindowParts();
  LiveServices& services = getLiveServices();
  LibraryDetailContents contents = LibraryDetailContents::standard();
  const std::weak_ptr<LibraryWindowModel> windowModel = parts.model();
  libraryWindow_ = std::make_unique<LibraryWindowView>(
      *start_.main, parts.model(), parts.thumbnails(),
      LibraryDetailView::builder(*start_.main, globalExecutor(Priority::userInitiated),
                                 services.library.liveDetailModels(*start_.main, services.capture.pasteboard),
                                 parts.thumbnails(), parts.model()->calendar(), std::move(contents), [windowModel] {
                                   if (const auto model = windowModel.lock()) model->closeDetail();
                                 }));
  libraryWindow_->setWindowTitle(QString::fromStdString(start_.identity.name));
  libraryWindow_->setMinimumSize(libraryWindowMinimumWidth, libraryWindowMinimumHeight);
  libraryWindow_->resize(libraryWindowWidth, libraryWindowHeight);
  centreOnPrimaryScreen(*libraryWindow_);
  // Beside the library's File menu, looked up by the same title the library's commands give it.
  QMenu* file = nullptr;
  for (QAction* action : libraryWindow_->menuBar()->actions()) {
    if (action->menu() && action->text() == QObject::tr("&File")) file = action->menu();
  }
  if (file == nullptr) file = libraryWindow_->menuBar()->addMenu(QObject::tr("&File"));
  libraryWindow_->menuBar()->addMenu(makeCaptureCommands(libraryWindow_->menuBar()));
  libraryWindow_->menuBar()->addMenu(makeRecordingCommands(libraryWindow_->menuBar()));
  libraryWindow_->menuBar()->addMenu(getHelp().makeHelpMenu(libraryWindow_->menuBar()));
  file->addSeparator();
  ApplicationKeys& keys = getApplicationKeys();
  file->addAction(keys.settings());
  file->addAction(keys.quit());
  keys.share(libraryWindow_->commands().showLibrary());
}

ApplicationKeys& Shell::getApplicationKeys() {
  if (!keys_) {
    keys_ = std::make_unique<ApplicationKeys>(
        start_.identity.name, ApplicationKeys::Commands{[this] { showSettings(); }, [this] { requestQuit(); }});
    keys_->share(getHelp().helpCommand());
  }
  return *keys_;
}

std::optional<std::string> Shell::captureShortcutLabel() {
  const CaptureBarModel& bar = *getCaptureBarParts().bar;
  if (bar.shortcutError()) return std::nullopt;
  const KeyName key = bar.shortcut().keyName(*getLiveServices().capture.keyLabels);
  // Written the way this desktop writes key caps, "Ctrl+Shift+5", not as glyphs.
  return L10n::Shell::keyCaps(ShortcutKeys(bar.shortcut(), key));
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
  LaunchSweep sweep{{folders.begin(), folders.end()}, std::move(prefixes),
                    LaunchSweep::exportRecordIn(locations.databaseFile.parent_path()), start_.launchedAt};
  sweep.recordExports();
  spawn(*start_.pool, [sweep = std::move(sweep)]() -> Task<void> {
    sweep.sweep();
    co_return;
  });
}

void Shell::showBar() {
  if (overlayController_ && captureBarParts_) captureBarParts_->bar->toggle();
}

void Shell::showLibraryWindow() {
  if (!libraryWindow_) makeLibraryWindow();
  LibraryWindowOpener::open();
}

void Shell::showSettings() {
  if (!settingsWindow_) makeSettingsWindow();
  settingsWindow_->show();
}

// The models are made here, on first use; the capture bar's and the search shortcut's are the ones the
// launch uses, made now when the launch has not made them yet.
void Shell::makeSettingsWindow() {
  const CaptureBarParts& capture = getCaptureBarParts();
  SettingsParts parts{
      .general = getLiveServices().makeGeneralSettingsModel([this] { getWelcomeWindow().show(); }),
      .capture = capture.settings,
      .bar = capture.bar,
      .search = getSearchPanelParts().shortcut,
      .library = getLibrarySettingsModel(),
      .about = getLiveServices().makeAboutSettingsModel(*start_.main),
      .home = QDir::homePath().toStdString(),
  };
  settingsWindow_ = std::make_unique<SettingsWindowController>(std::move(parts), CaptureWindowing::live());
}

const std::shared_ptr<LibrarySettingsModel>& Shell::getLibrarySettingsModel() {
  if (!librarySettingsModel_) {
    librarySettingsModel_ =
        getLiveServices().library.makeSettingsModel(*start_.main, LibraryServices::liveRevealer(*start_.main));
  }
  return librarySettingsModel_;
}

ShellShortcuts Shell::currentShellShortcuts() {
  return shellShortcuts(*getCaptureBarParts().bar, *getSearchPanelParts().shortcut,
                        *getLiveServices().capture.keyLabels);
}

ShellFolders Shell::currentShellFolders() {
  return shellFolders(*getLibrarySettingsModel(), QDir::homePath().toStdString());
}

OnboardingWindowController& Shell::getWelcomeWindow() {
  if (!welcomeWindow_) {
    std::shared_ptr<OnboardingModel> model = getLiveServices().makeOnboardingModel(
        *start_.main, [this] { return currentShellShortcuts(); }, [this] { return currentShellFolders(); });
    welcomeWindow_ =
        std::make_unique<OnboardingWindowController>(std::move(model), *start_.main, CaptureWindowing::live());
  }
  return *welcomeWindow_;
}

ShellHelp& Shell::getHelp() {
  if (help_) return *help_;
  // Read again at each look, so the pages show the shortcuts and folders in force.
  help_ = std::make_unique<ShellHelp>(
      *start_.main, start_.identity.name, LiveServices::appVersion(),
      [this] {
        return getLiveServices().makeHelpModel(
            *start_.main, [this] { return currentShellShortcuts(); }, [this] { return currentShellFolders(); },
            SeriesTerms::longestHours);
      },
      [this] { getWelcomeWindow().show(); });
  return *help_;
}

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
  searchPanelController_.reset();
  shotPreview_.reset();
  libraryWindow_.reset();
  settingsWindow_.reset();
  help_.reset();
  welcomeWindow_.reset();
  seriesInterface_.reset();
  recordingInterface_.reset();
  recordingItemMenu_.reset();
  tray_.reset();
  overlayController_.reset();
  dayChange_.reset();
  keys_.reset();
}

}  // namespace quorvel
