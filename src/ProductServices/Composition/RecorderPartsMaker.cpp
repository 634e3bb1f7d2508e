/*
 * Takes what it needs from the capture services at construction and later assembles the engine and
 * chooser from it. Each call makes a new registry, which links the two: a target chosen on one
 * side is picked up by the capture backend on the other. The serial queue is made once and reused
 * by later calls, and since the engine is given only a reference to it, this object must outlive
 * the engines it hands out.
 */
#include "ProductServices/Composition/RecorderPartsMaker.h"

#include <unistd.h>

#include <utility>

#include "Library/SystemTrash.h"
#include "ProductServices/Composition/CaptureServices.h"
#include "ProductServices/Permissions/LiveMicrophoneAccess.h"
#include "ProductServices/Permissions/LiveScreenRecordingAccess.h"
#include "ProductServices/Recorder/LiveRecordingSettings.h"
#include "ProductServices/Recorder/LiveWindowPicker.h"
#include "ProductServices/Recorder/RecordingFolders.h"
#include "ProductServices/ScreenCapture/ScreenCaptureBackend.h"
#include "ProductServices/X11/LiveScreenshotCapturer.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "QuorvelCore/Desktop/PanelMarker.h"
#include "Recording/RecordingFeed.h"
#include "SourceCatalog/Live/LiveProcessInfoProvider.h"
#include "VideoCapture/LiveVideoPlatform.h"
#include "VideoEngine/WindowVideoEngine.h"

namespace quorvel {

// `capture` itself is not kept, only shares and copies of its members. Its executor and capturer
// are dereferenced here, so both must be set, and the executor must outlive this object.
RecorderPartsMaker::RecorderPartsMaker(const CaptureServices& capture, std::string displayName, LiveRecorder& recorder)
    : identity_(capture.identity),
      main_(*capture.main),
      pixelScale_(capture.pixelScale),
      displayName_(std::move(displayName)),
      ownProcessID_(static_cast<std::int32_t>(getpid())),
      connection_(capture.connection),
      windows_(capture.windows),
      compositor_(capture.capturer->compositorFrames()),
      storage_(capture.storage),
      processInfo_(capture.processInfo),
      lookUpWindow_(recorder.chooserWindowLookup()),
      lookUpDisplay_(recorder.chooserDisplayLookup()) {}

RecorderParts RecorderPartsMaker::make(const std::filesystem::path& journalFolder,
                                       std::shared_ptr<RecordingFeed> feed) {
  // The chooser parks what it finds here; the screen capture takes it when the recording starts.
  const auto registry = std::make_shared<ContentFilterRegistry>();

  WindowVideoEngine::Environment environment(
      std::make_shared<ScreenCaptureBackend>(registry, ProcessTapSoundBackend::Environment::live(processInfo_),
                                             displayName_, PanelMarker::atomName(identity_), compositor_),
      liveVideoPlatform());
  environment.sound = nullptr;
  environment.library = std::move(feed);
  environment.trash = std::make_shared<SystemTrash>();
  environment.now = [] { return std::chrono::system_clock::now(); };
  environment.minimumFreeBytes = RecordingFolders::minimumFreeBytes;
  environment.monitor = ProtectedContentMonitor::Configuration::standard;
  environment.fragmentInterval = 2.0;
  environment.tickInterval = std::chrono::seconds(1);
  // Has to exist before the next line dereferences it.
  if (!engineQueue_) engineQueue_ = std::make_unique<SerialExecutor>(identity_.label("video.engine"));
  // The environment is moved away here, so every field must be set above.
  auto engine = std::make_shared<WindowVideoEngine>(*engineQueue_, journalFolder, std::move(environment));

  // Captures the window lister rather than `this`, and reduces a listing error to its reason text,
  // the error type the chooser's callback returns.
  auto listWindows = [windows = windows_]() -> Expected<std::vector<ContentWindow>, std::string> {
    auto listed = windows->listContent();
    if (!listed) return unexpected(listed.error().reason());
    return std::move(listed->windows);
  };
  // The picker gets the same display name and panel marker as the capture backend above; change
  // them together.
  auto chooser = std::make_shared<ContentSharingWindowPicker>(
      main_, registry,
      std::make_shared<LiveWindowPicker>(displayName_, PanelMarker::atomName(identity_), ownProcessID_),
      std::move(listWindows), pixelScale_, lookUpWindow_, lookUpDisplay_);

  // The parts are given by position, so their order must follow that of `RecorderParts`.
  return RecorderParts{std::move(engine), std::move(chooser), std::make_shared<LiveRecordingSettings>(storage_),
                       std::make_shared<LiveMicrophoneAccess>(),
                       std::make_shared<LiveScreenRecordingReader>(connection_)};
}

}  // namespace quorvel
