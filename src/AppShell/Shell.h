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

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/ProductIdentity.h"
#include "QuorvelCore/SettingsStorage.h"

namespace quorvel {

class CaptureBarModel;
class CaptureOverlayController;
class CaptureSettingsModel;
class DayChangeTimer;
class ProductJoins;
class ShellTray;
class ShotPreviewModel;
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
  };

  struct CaptureBarParts {
    std::shared_ptr<ShotPreviewModel> preview;
    std::shared_ptr<CaptureBarModel> bar;
    std::shared_ptr<CaptureSettingsModel> settings;
  };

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

  // Once: the capture bar and its shortcut, the series recovery, the library, the tray.
  void launch();
  // The Capture command: toggles the bar once it is in place, else nothing.
  void showBar();
  // Brings the library window forward; nothing while the application has no library window.
  void showLibraryWindow();
  // Every way of quitting: runs the quit sequence and ends the loop now or once it is done.
  void requestQuit();
  // While the application ends: the clipboard keeps its picture and the library stops.
  void applicationWillTerminate();
  // The last step before the application object goes: the capture bar's panels and the tray.
  void closeWindows();

 private:
  void launchCaptureBar();
  void launchSeries();
  void launchLibrary();
  void sweepLeftovers();

  Start start_;
  std::unique_ptr<LiveServices> liveServices_;
  std::unique_ptr<ProductJoins> productJoins_;
  std::optional<CaptureBarParts> captureBarParts_;
  std::unique_ptr<CaptureOverlayController> overlayController_;
  std::unique_ptr<DayChangeTimer> dayChange_;
  std::unique_ptr<ShellTray> tray_;
};

}  // namespace quorvel
