#pragma once
// The running application's long-lived objects, each made on the main thread the first time it is
// needed and kept until the process ends. get…() makes the object when it is missing; peek…() only
// looks, for readers that must not bring an object into being (commands, quit steps). The order in
// which objects are first needed decides when each is made.
//
// Also the launch sequence, run on the first turn of the main loop, and the one quit request that the
// tray, the menus and the quit signals share.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Settings/LaunchReason.h"
#include "ProductUI/Models/Settings/ShellFolders.h"
#include "ProductUI/Models/Settings/ShellShortcuts.h"
#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Settings/SettingsStorage.h"

class QMenu;
class QWidget;

namespace quorvel {

class ApplicationKeys;
class CaptureBarModel;
class CaptureOverlayController;
class CaptureSettingsModel;
class DayChangeTimer;
class ExportController;
class JoinedLibraryWindow;
class LibrarySearchPanelController;
class LibrarySearchPanelModel;
class LibrarySettingsModel;
class LibraryWindowView;
class SearchShortcutModel;
class SeriesMenuModel;
class MarkupEditorController;
class OnboardingWindowController;
class SettingsWindowController;
class ShotPreviewController;
class ProductJoins;
class RecordingInterface;
class RecordingMenuModel;
class ShellHelp;
class ShellTray;
class ShotPreviewModel;
class SeriesInterface;
class X11Connection;
struct LiveServices;

class Shell {
 public:
  struct Start {
    ProductIdentity identity;
    std::shared_ptr<X11Connection> connection;
    double pixelScale = 1;
    // The application's one settings store.
    std::shared_ptr<SettingsStorage> storage;
    Executor* main = nullptr;
    // Runs the library hand-in's queue and the launch's sweep.
    Executor* pool = nullptr;
    // Hidden files older than this are leftovers of an earlier run.
    std::chrono::system_clock::time_point launchedAt;
    // Asked when the quit sequence is done; ends the main loop.
    std::function<void()> endLoop;
    // A run the desktop started at login opens no window.
    LaunchReason reason = LaunchReason::person;
  };

  struct CaptureBarParts {
    std::shared_ptr<ShotPreviewModel> preview;
    std::shared_ptr<CaptureBarModel> bar;
    std::shared_ptr<CaptureSettingsModel> settings;
  };

  struct SearchPanelParts {
    std::shared_ptr<LibrarySearchPanelModel> panel;
    std::shared_ptr<SearchShortcutModel> shortcut;
  };

  // The library window's size when it first opens, and the least it can be made, in points.
  static constexpr int libraryWindowWidth = 900;
  static constexpr int libraryWindowHeight = 640;
  static constexpr int libraryWindowMinimumWidth = 760;
  static constexpr int libraryWindowMinimumHeight = 460;

  explicit Shell(Start start);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  LiveServices& getLiveServices();
  LiveServices* peekLiveServices() const { return liveServices_.get(); }
  ProductJoins& getProductJoins();
  ProductJoins* peekProductJoins() const { return productJoins_.get(); }
  CaptureBarParts& getCaptureBarParts();
  const CaptureBarParts* peekCaptureBarParts() const { return captureBarParts_ ? &*captureBarParts_ : nullptr; }
  CaptureOverlayController* peekOverlayController() const { return overlayController_.get(); }
  // The library window's model and thumbnails; the search panel shares the thumbnails.
  JoinedLibraryWindow& getLibraryWindowParts();
  // The one markup editor; its window comes with the first Annotate.
  const std::shared_ptr<MarkupEditorController>& getMarkupEditor();
  // The one export window controller, made at the first export; its exported GIFs go to the library.
  const std::shared_ptr<ExportController>& getExportController();
  SearchPanelParts& getSearchPanelParts();
  LibrarySearchPanelController* peekSearchPanelController() const { return searchPanelController_.get(); }
  LibraryWindowView* peekLibraryWindow() const { return libraryWindow_.get(); }
  // The one Recording menu model; it follows the recorder from one turn after the launch on.
  const std::shared_ptr<RecordingMenuModel>& getRecordingMenuModel();
  // The settings' Library pane; the help and welcome pages read the folders through it.
  const std::shared_ptr<LibrarySettingsModel>& getLibrarySettingsModel();

  // For the help and welcome pages, at each ask: the shortcuts in force, none for a refused one, and the
  // library folders with the home folder as "~".
  ShellShortcuts currentShellShortcuts();
  ShellFolders currentShellFolders();
  // The welcome window and its model, made on first use and kept.
  OnboardingWindowController& getWelcomeWindow();

  // Once: the recorder's lookups and the library following it, the capture bar and its shortcut, the shot
  // preview, the recording and series recoveries, the library, the tray.
  void launch();
  // The Capture command: toggles the bar once it is in place, else nothing.
  void showBar();
  // Makes the library window when it is missing and brings it forward.
  void showLibraryWindow();
  // Makes the settings window and its models when missing and brings it forward on the pane last chosen.
  void showSettings();
  // The Help commands, the Help menu's search and the help window.
  ShellHelp& getHelp();
  // The application's keys, which every window of ours carries.
  ApplicationKeys& getApplicationKeys();
  // Every way of quitting: runs the quit sequence and ends the loop now or once it is done.
  void requestQuit();
  // While the application ends: the clipboard keeps its picture and the library stops.
  void applicationWillTerminate();
  // The last step before the application object goes: the windows, the panels and the tray.
  void closeWindows();

 private:
  void launchCaptureBar();
  void launchShotPreview();
  // A capture menu of its own for each menu it hangs in.
  QMenu* makeCaptureCommands(QWidget* parent);
  // On the turn after the launch: the status item, notices and menus follow the recorder.
  void launchRecording();
  // A Recording menu of its own for each place it hangs in.
  QMenu* makeRecordingCommands(QWidget* parent);
  void launchSeries();
  void launchLibrary();
  void launchSearchPanel();
  // The launch's last step: what opens depends on why this run started.
  void launchHelp();
  // Closes every top-level window that belongs to the library window, shown or not.
  static void closeLibraryWindows();
  void makeLibraryWindow();
  void makeSettingsWindow();
  std::optional<std::string> captureShortcutLabel();
  void sweepLeftovers();

  Start start_;
  std::unique_ptr<LiveServices> liveServices_;
  std::unique_ptr<ProductJoins> productJoins_;
  std::optional<CaptureBarParts> captureBarParts_;
  std::shared_ptr<MarkupEditorController> markupEditor_;
  std::shared_ptr<ExportController> exportController_;
  std::unique_ptr<CaptureOverlayController> overlayController_;
  std::unique_ptr<ShotPreviewController> shotPreview_;
  std::shared_ptr<SeriesMenuModel> seriesMenu_;
  std::shared_ptr<RecordingMenuModel> recordingMenu_;
  // The recording status item's context menu.
  std::unique_ptr<QMenu> recordingItemMenu_;
  std::unique_ptr<RecordingInterface> recordingInterface_;
  std::shared_ptr<JoinedLibraryWindow> libraryWindowParts_;
  std::optional<SearchPanelParts> searchPanelParts_;
  std::unique_ptr<LibrarySearchPanelController> searchPanelController_;
  std::unique_ptr<LibraryWindowView> libraryWindow_;
  std::shared_ptr<LibrarySettingsModel> librarySettingsModel_;
  std::unique_ptr<SettingsWindowController> settingsWindow_;
  std::unique_ptr<OnboardingWindowController> welcomeWindow_;
  // From the launch on, when there is a series model.
  std::unique_ptr<SeriesInterface> seriesInterface_;
  std::unique_ptr<DayChangeTimer> dayChange_;
  std::vector<Observers::Token> tokens_;
  std::unique_ptr<ShellHelp> help_;
  std::unique_ptr<ShellTray> tray_;
  std::unique_ptr<ApplicationKeys> keys_;
};

}  // namespace quorvel
