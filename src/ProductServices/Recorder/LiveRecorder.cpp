#include "ProductServices/Recorder/LiveRecorder.h"

#include <unistd.h>

#include <utility>

#include "Library/SystemTrash.h"
#include "ProductServices/Permissions/LiveMicrophoneAccess.h"
#include "ProductServices/Permissions/LiveScreenRecordingAccess.h"
#include "ProductServices/Recorder/LiveRecordingSettings.h"
#include "ProductServices/Recorder/LiveWindowPicker.h"
#include "ProductServices/Recorder/RecordingFolders.h"
#include "ProductServices/Recorder/RecordingLookup.h"
#include "ProductServices/ScreenCapture/ScreenCaptureBackend.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "QuorvelCore/Desktop/PanelMarker.h"
#include "Recording/RecordingFeed.h"
#include "SourceCatalog/Live/LiveProcessInfoProvider.h"
#include "VideoCapture/LiveVideoPlatform.h"
#include "VideoEngine/WindowVideoEngine.h"

namespace quorvel {
namespace {

// Coroutines of their own, so that a frame never refers to a lookup's closure, which may be replaced
// while it waits.
Task<std::optional<ContentWindow>> recorderListedWindow(std::shared_ptr<LiveWindowLister> lister,
                                                        std::uint32_t windowID) {
  const std::function<std::optional<ContentWindow>()> inListing = [&] { return lister->window(WindowID{windowID}); };
  const std::function<bool()> listAgain = [&] { return lister->listContent().has_value(); };
  co_return RecordingLookup::find(lister->listedAt(), ContinuousClock::now(), inListing, listAgain);
}

// A display of the listing comes with our application and every window of ours, so that the chooser
// can leave our panels and floating windows out and keep our ordinary ones. The fresh content lookup
// answers when the listing cannot.
Task<std::optional<LiveContentLookup::DisplayListing>> recorderListedDisplay(
    std::shared_ptr<LiveWindowLister> lister, LiveContentLookup::Application own,
    std::shared_ptr<const LiveContentLookup> fallback, std::uint32_t displayID) {
  const std::function<std::optional<LiveContentLookup::DisplayListing>()> inListing =
      [&]() -> std::optional<LiveContentLookup::DisplayListing> {
    auto display = lister->display(DisplayID{displayID});
    if (!display) return std::nullopt;
    LiveContentLookup::DisplayListing listing{std::move(*display), {own}, {}};
    for (const ContentWindow& window : lister->content()->windows) {
      if (window.isPanel || window.processID == own.processID) listing.windows.push_back(window);
    }
    return listing;
  };
  const std::function<bool()> listAgain = [&] { return lister->listContent().has_value(); };
  auto found = RecordingLookup::find(lister->listedAt(), ContinuousClock::now(), inListing, listAgain);
  if (found) co_return std::move(found);
  co_return fallback->display(DisplayID{displayID});
}

Task<std::optional<ContentWindow>> recorderWindowOf(std::weak_ptr<LiveRecorder> recorder, std::uint32_t windowID) {
  const auto self = recorder.lock();
  if (!self) co_return std::nullopt;
  co_return co_await self->findWindow(windowID);
}

Task<std::optional<LiveContentLookup::DisplayListing>> recorderDisplayOf(std::weak_ptr<LiveRecorder> recorder,
                                                                         std::uint32_t displayID) {
  const auto self = recorder.lock();
  if (!self) co_return std::nullopt;
  co_return co_await self->findDisplay(displayID);
}

}  // namespace

LiveRecorder::LiveRecorder(Services services, std::string displayName)
    : identity_(services.identity),
      main_(*services.main),
      pixelScale_(services.pixelScale),
      displayName_(std::move(displayName)),
      ownProcessID_(static_cast<std::int32_t>(getpid())),
      connection_(services.connection),
      windows_(services.windows),
      storage_(services.storage),
      processInfo_(services.processInfo),
      contentLookup_(std::make_shared<LiveContentLookup>(services.connection, services.displays,
                                                         PanelMarker::atomName(services.identity))) {}

void LiveRecorder::useListing() {
  const std::shared_ptr<LiveWindowLister> lister = windows_;
  const LiveContentLookup::Application own{ownProcessID_, identity_.name};
  const std::shared_ptr<const LiveContentLookup> fallback = contentLookup_;
  lookUpWindow = [lister](std::uint32_t windowID) { return recorderListedWindow(lister, windowID); };
  lookUpDisplay = [lister, own, fallback](std::uint32_t displayID) {
    return recorderListedDisplay(lister, own, fallback, displayID);
  };
}

void LiveRecorder::useLookups(LookUpWindow window, LookUpDisplay display) {
  lookUpWindow = std::move(window);
  lookUpDisplay = std::move(display);
}

Task<std::optional<ContentWindow>> LiveRecorder::findWindow(std::uint32_t windowID) {
  if (lookUpWindow) co_return co_await lookUpWindow(windowID);
  co_return contentLookup_->window(WindowID{windowID});
}

Task<std::optional<LiveContentLookup::DisplayListing>> LiveRecorder::findDisplay(std::uint32_t displayID) {
  if (lookUpDisplay) co_return co_await lookUpDisplay(displayID);
  co_return contentLookup_->display(DisplayID{displayID});
}

RecorderParts LiveRecorder::makeParts(const std::filesystem::path& journalFolder, std::shared_ptr<RecordingFeed> feed) {
  // The chooser parks what it finds here; the screen capture takes it when the recording starts.
  const auto registry = std::make_shared<ContentFilterRegistry>();

  WindowVideoEngine::Environment environment(
      std::make_shared<ScreenCaptureBackend>(registry, ProcessTapSoundBackend::Environment::live(processInfo_),
                                             displayName_, PanelMarker::atomName(identity_)),
      liveVideoPlatform());
  environment.sound = nullptr;
  environment.library = std::move(feed);
  environment.trash = std::make_shared<SystemTrash>();
  environment.now = [] { return std::chrono::system_clock::now(); };
  environment.minimumFreeBytes = RecordingFolders::minimumFreeBytes;
  environment.monitor = ProtectedContentMonitor::Configuration::standard;
  environment.fragmentInterval = 2.0;
  environment.tickInterval = std::chrono::seconds(1);
  if (!engineQueue_) engineQueue_ = std::make_unique<SerialExecutor>(identity_.label("video.engine"));
  auto engine = std::make_shared<WindowVideoEngine>(*engineQueue_, journalFolder, std::move(environment));

  const std::weak_ptr<LiveRecorder> recorder = weak_from_this();
  auto lookUpWindowOfRecorder = [recorder](std::uint32_t windowID) { return recorderWindowOf(recorder, windowID); };
  auto lookUpDisplayOfRecorder = [recorder](std::uint32_t displayID) { return recorderDisplayOf(recorder, displayID); };
  auto listWindows = [windows = windows_]() -> Expected<std::vector<ContentWindow>, std::string> {
    auto listed = windows->listContent();
    if (!listed) return unexpected(listed.error().reason());
    return std::move(listed->windows);
  };
  auto chooser = std::make_shared<ContentSharingWindowPicker>(
      main_, registry,
      std::make_shared<LiveWindowPicker>(displayName_, PanelMarker::atomName(identity_), ownProcessID_),
      std::move(listWindows), pixelScale_, std::move(lookUpWindowOfRecorder), std::move(lookUpDisplayOfRecorder));

  return RecorderParts{std::move(engine), std::move(chooser), std::make_shared<LiveRecordingSettings>(storage_),
                       std::make_shared<LiveMicrophoneAccess>(),
                       std::make_shared<LiveScreenRecordingReader>(connection_)};
}

}  // namespace quorvel
