/*
 * Builds the capture services once and wires them into the models that use them. The constructor
 * creates the shared services in order of dependence; the `make` methods then hand the same
 * instances to each pipeline or model they build, so those work on one clipboard, one shots folder
 * and one settings object. What differs between calls, such as the sink or the annotator, comes
 * from the caller.
 */
#include "ProductServices/Composition/CaptureServices.h"

#include <unistd.h>

#include <utility>

#include "CaptureBar/Clock/SystemCountdownClock.h"
#include "Library/SystemTrash.h"
#include "ProductServices/Clipboard/LivePasteboard.h"
#include "ProductServices/Keys/LiveHotKeyRegistrar.h"
#include "ProductServices/Keys/LiveKeyLabels.h"
#include "ProductServices/Library/LiveLibraryRevealer.h"
#include "ProductServices/Permissions/LiveScreenRecordingAccess.h"
#include "ProductServices/Settings/LiveCaptureSettings.h"
#include "ProductServices/Shots/LiveShotRevealer.h"
#include "ProductServices/Shots/LiveShotTrash.h"
#include "ProductServices/Shots/LiveShotsFolder.h"
#include "ProductServices/X11/DesktopWindowOwners.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductServices/X11/LiveScreenPixelReader.h"
#include "ProductServices/X11/LiveScreenshotCapturer.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "QuorvelCore/Desktop/PanelMarker.h"

namespace quorvel {

// Parameters hide the members of the same name and several are moved from, so later uses go
// through `this->`. Members are initialised in the order the class declares them, whatever the
// order written here: `identity`, `shotsFolder` and `pasteboard` must be declared before `markup`
// and `exports`, which receive them.
CaptureServices::CaptureServices(ProductIdentity identity, std::shared_ptr<X11Connection> connection, double pixelScale,
                                 std::shared_ptr<SettingsStorage> storage, Executor& main)
    : identity(std::move(identity)),
      main(&main),
      pixelScale(pixelScale),
      connection(std::move(connection)),
      storage(std::move(storage)),
      pasteboard(std::make_shared<LivePasteboard>()),
      shotsFolder(std::make_shared<LiveShotsFolder>(this->identity)),
      markup(this->identity, main, shotsFolder, pasteboard),
      exports(this->identity, main, shotsFolder) {
  // The order of these assignments matters: `windows` takes `displays`, `capturer` takes
  // `windows`, and `pixels` takes `capturer`. Moving one above what it takes would hand it a
  // pointer not yet set.
  screenRecordingAccess = std::make_shared<LiveScreenRecordingAccess>(this->connection);
  displays = std::make_shared<LiveDisplayLister>(this->connection, pixelScale);
  // Receives this process's id and the panel marker's atom name; the owners' reader below is given
  // the same atom name, so both must derive it from the same identity.
  windows = std::make_shared<LiveWindowLister>(this->connection, displays, PanelMarker::atomName(this->identity),
                                               static_cast<std::int32_t>(::getpid()));
  capturer = std::make_shared<LiveScreenshotCapturer>(windows);
  hotKeys = std::make_shared<LiveHotKeyRegistrar>(this->connection, main);
  settings = std::make_shared<LiveCaptureSettings>(this->storage);
  pixels = std::make_shared<LiveScreenPixelReader>(capturer);
  revealer = std::make_shared<LiveShotRevealer>(
      std::make_shared<LiveLibraryRevealer>(main, &LiveLibraryRevealer::openWithDesktop));
  trash = std::make_shared<LiveShotTrash>(std::make_shared<SystemTrash>());
  keyLabels = std::make_shared<LiveKeyLabels>(this->connection);
  processInfo = std::make_shared<LiveProcessInfoProvider>(
      DesktopWindowOwners::reader(this->connection, PanelMarker::atomName(this->identity)));
}

// Each call makes a new pipeline with a writer of its own, while the capturer, clipboard and
// folder are shared with the other services. The writer is given every placement and the writing
// that does not overwrite.
ShotPipeline CaptureServices::makeShotPipeline(std::shared_ptr<ShotSink> sink) const {
  ShotFileWriter writer(shotsFolder, identity, std::nullopt,
                        {ShotFileWriter::allPlacements.begin(), ShotFileWriter::allPlacements.end()},
                        ShotFileWriter::writingWithoutOverwriting());
  return ShotPipeline(capturer, pasteboard, std::move(writer), std::move(sink), identity);
}

// Here `main` is the stored pointer, not the constructor's reference, so the executor must outlive
// this object and is dereferenced for the model. The countdown clock is new for each model;
// listers, settings and pixel reader are shared.
std::shared_ptr<CaptureBarModel> CaptureServices::makeCaptureBarModel(
    std::shared_ptr<ShotSink> sink, std::shared_ptr<RecordingLaunching> recordingLauncher) const {
  return CaptureBarModel::make(*main, makeShotPipeline(std::move(sink)), windows, displays, settings,
                               screenRecordingAccess, std::make_shared<SystemCountdownClock>(),
                               std::move(recordingLauncher), pixels);
}

// Copies shots through `markup`'s copier instead of `pasteboard` directly, and shares `settings`
// with the bar's model, so both models use the same settings object.
std::shared_ptr<ShotPreviewModel> CaptureServices::makeShotPreviewModel(
    std::shared_ptr<ShotAnnotating> annotator) const {
  return ShotPreviewModel::make(*main, markup.shotCopier, revealer, trash, std::move(annotator), settings,
                                std::make_shared<SystemCountdownClock>());
}

// Takes a bar model already made, so `makeCaptureBarModel` comes first; the hot keys and key
// labels are the shared ones.
std::shared_ptr<CaptureSettingsModel> CaptureServices::makeCaptureSettingsModel(
    std::shared_ptr<CaptureBarModel> bar) const {
  return std::make_shared<CaptureSettingsModel>(std::move(bar), hotKeys, keyLabels);
}

}  // namespace quorvel
