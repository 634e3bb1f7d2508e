/*
 * Puts the application's features together and drives them from launch to quit. The features are
 * built over one services_ object and reach each other by reference or through lambdas that
 * capture the shell. launch() sweeps leftovers, connects the joins, starts the features, then
 * makes the tray and shows the windows. A quit goes from requestQuit() through the joins to
 * endLoop, while applicationWillTerminate() and closeWindows() are separate steps for the caller
 * to run.
 */
#include "AppShell/Shell.h"

#include <QDir>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AppShell/Services/AppShellModule.h"
#include "AppShell/LaunchSweep.h"
#include "AppShell/ShellFacts.h"
#include "AppShell/ShellTray.h"
#include "AppShell/Windows/ShellHelp.h"
#include "CaptureBar/Shots/ShotFileWriter.h"
#include "ProductServices/Clipboard/LivePasteboard.h"
#include "ProductServices/Composition/LiveServices.h"
#include "ProductServices/Composition/ProductJoins.h"
#include "ProductServices/LibraryRuntime/LibraryLocations.h"
#include "ProductServices/Shots/LiveShotsFolder.h"
#include "ProductUI/Models/Search/SearchShortcutModel.h"
#include "ProductUI/Widgets/Panels/ApplicationKeys.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

namespace {

// The library's wait at quit, in seconds, both in the quit sequence and while the application ends.
constexpr double libraryPatienceSeconds = 2;

}  // namespace

// The lambdas capture only `this` and read the other members when called, so library_ can be given
// the maker of a Help menu although help_ is listed after it. They must not be called while the
// shell is still being constructed.
Shell::Shell(Start start)
    : services_(std::move(start)),
      editor_(services_),
      exports_(services_),
      capture_(services_, editor_),
      recording_(services_),
      library_(services_, editor_, exports_, capture_,
               {
                   .capture = [this](QWidget* parent) { return capture_.makeCommands(parent); },
                   .recording = [this](QWidget* parent) { return recording_.makeCommands(parent); },
                   .help = [this](QWidget* parent) { return help_.get().makeHelpMenu(parent); },
                   .keys = [this]() -> ApplicationKeys& { return getApplicationKeys(); },
               }),
      series_(services_, capture_, library_),
      search_(services_, library_),
      welcome_(
          services_, [this] { return currentShellShortcuts(); }, [this] { return currentShellFolders(); }),
      help_(
          services_, [this] { return currentShellShortcuts(); }, [this] { return currentShellFolders(); }, welcome_),
      settings_(services_, capture_, search_, welcome_) {}

Shell::~Shell() = default;

// The flag turns a second call into nothing. The sweep stays first because it sets up the record
// of exports, which must be ready before a feature can export.
void Shell::launch() {
  if (launched_) return;
  launched_ = true;
  sweepLeftovers();
  LiveServices& services = services_.getLiveServices();
  services.capture.markup.removeOldDragFiles();
  services.recording.live->useListing();
  services_.getProductJoins().connect();
  capture_.launchBar();
  capture_.launchShotPreview();
  // Not kept: what it recovers reaches the library through the joins.
  services.recording.recorder->recoverAtLaunch();
  // Queued for the main thread rather than run here, so the steps below must not count on
  // recording_ being launched.
  services_.main().enqueue([this] { recording_.launch(); });
  series_.launch();
  library_.start();
  search_.launch();
  library_.followDays();
  // No menu bar of the desktop's own: the capture and Recording menus hang in the tray's menu and the
  // windows' bars.
  tray_ = std::make_unique<ShellTray>(
      services_.start().identity.name, capture_.makeCommands(nullptr), recording_.makeCommands(nullptr),
      [this] { showLibraryWindow(); }, getApplicationKeys());
  help_.get().addTrayItems(tray_->menu());
  launchWindows();
  QuorvelCore::logger(AppShellModule::logCategory)->info("launched");
}

// Last in the launch, after the Help menu's search is made for every launch; the welcome's first-launch
// showing belongs after the library window, for a person's launch only.
void Shell::launchWindows() {
  if (!showsWindows(services_.start().reason)) {
    // Also on the next turn: a window something asked for during the launch is shown only then.
    LibraryWindow::closeAll();
    services_.main().enqueue([] { LibraryWindow::closeAll(); });
    return;
  }
  showLibraryWindow();
  welcome_.showAtFirstLaunch();
}

void Shell::sweepLeftovers() {
  const ShellStart& start = services_.start();
  LiveServices& services = services_.getLiveServices();
  const LibraryLocations locations = LibraryLocations::standard(start.identity);
  // A set, so a path named twice, say a shots folder that is also the pictures folder, is swept
  // once.
  std::set<std::filesystem::path> folders{services.capture.shotsFolder->shotsFolder(), locations.folders.pictures(),
                                          locations.folders.movies(), locations.databaseFile.parent_path()};
  std::vector<std::string> prefixes;
  for (const ProductIdentity::HiddenFileKind& kind :
       {ShotFileWriter::hiddenFileKind(), ProductIdentity::HiddenFileKind::video(),
        ProductIdentity::HiddenFileKind::exportKind(), ProductIdentity::HiddenFileKind::split()}) {
    prefixes.push_back(start.identity.hiddenFilePrefix(kind));
  }
  LaunchSweep sweep{{folders.begin(), folders.end()},
                    std::move(prefixes),
                    LaunchSweep::exportRecordIn(locations.databaseFile.parent_path()),
                    start.launchedAt};
  // Done on this thread before the pool gets the sweep, since an export could start as soon as the
  // launch carries on.
  sweep.recordExports();
  spawn(*start.pool, [sweep = std::move(sweep)]() -> Task<void> {
    sweep.sweep();
    co_return;
  });
}

void Shell::showLibraryWindow() { library_.show(); }

void Shell::showSettings() { settings_.show(); }

// Read afresh at each call: the welcome and the help hold a lambda over this method, not a stored
// copy of the shortcuts.
ShellShortcuts Shell::currentShellShortcuts() {
  return shellShortcuts(*capture_.getParts().bar, *search_.getParts().shortcut,
                        *services_.getLiveServices().capture.keyLabels);
}

ShellFolders Shell::currentShellFolders() {
  return shellFolders(*settings_.getLibraryModel(), QDir::homePath().toStdString());
}

ApplicationKeys& Shell::getApplicationKeys() {
  if (!keys_) {
    keys_ = std::make_unique<ApplicationKeys>(
        services_.start().identity.name,
        ApplicationKeys::Commands{[this] { showSettings(); }, [this] { requestQuit(); }});
    // keys_ is filled before help_ is asked for its command, so a call back into this method
    // meanwhile would find the object instead of making a second.
    keys_->share(help_.get().helpCommand());
  }
  return *keys_;
}

// Only peeks at the joins, so a quit before they exist does not make them. A true answer leaves
// the call of endLoop to the joins, which were handed it; with no joins, or a false answer, the
// loop is ended here at once.
void Shell::requestQuit(QuitSource source) {
  const std::function<void()>& endLoop = services_.start().endLoop;
  if (ProductJoins* joins = services_.peekProductJoins(); joins && joins->finishBeforeQuitting(endLoop, source)) {
    return;
  }
  endLoop();
}

// Needs the live services but not the joins, so it does its work even when no quit sequence ran
// before. The clipboard's promise is kept first, then the library gets up to two seconds to stop.
void Shell::applicationWillTerminate() {
  if (LiveServices* services = services_.peekLiveServices()) {
    services->capture.pasteboard->keepPromise();
    services->library.runtime->stopBeforeQuit(libraryPatienceSeconds);
  }
}

// keys_ goes last, because the tray was built with a reference to it and the library was given a
// way to ask for it. Calling getApplicationKeys() after this would make a new object.
void Shell::closeWindows() {
  search_.close();
  capture_.closeShotPreview();
  library_.close();
  settings_.close();
  help_.close();
  welcome_.close();
  series_.close();
  recording_.close();
  tray_.reset();
  capture_.closeBar();
  library_.stopFollowingDays();
  keys_.reset();
}

}  // namespace quorvel
