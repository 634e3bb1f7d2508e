#pragma once
// Makes the parts of the application's recording model: the window recording engine with the
// application's fixed values, the window chooser over the same registry of chosen targets, asking the
// live recorder's lookups, the consent flag in the settings store, and the live microphone and
// screen-recording access. Made with the recording services and kept as long as they are: the engine runs
// on a queue of the maker, made with the first parts. Used on the main executor.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "ProductServices/Recorder/LiveRecorder.h"
#include "ProductServices/Recorder/RecorderParts.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

struct CaptureServices;
class CompositorFrames;
class LiveProcessInfoProvider;
class LiveWindowLister;
class RecordingFeed;
class SettingsStorage;
class X11Connection;

class RecorderPartsMaker {
 public:
  // `displayName`: the display of the capture side's connection ($DISPLAY when empty), on which the
  // window picker and the screen capture open connections of their own. The chooser's lookups go to
  // `recorder`, held weakly.
  RecorderPartsMaker(const CaptureServices& capture, std::string displayName, LiveRecorder& recorder);
  RecorderPartsMaker(const RecorderPartsMaker&) = delete;
  RecorderPartsMaker& operator=(const RecorderPartsMaker&) = delete;

  // The engine over `journalFolder`, handing what it saves to `feed`, and the chooser over the same
  // registry of chosen targets.
  RecorderParts make(const std::filesystem::path& journalFolder, std::shared_ptr<RecordingFeed> feed);

 private:
  ProductIdentity identity_;
  Executor& main_;
  // Device pixels per point of the screen.
  double pixelScale_;
  std::string displayName_;
  std::int32_t ownProcessID_;
  std::shared_ptr<X11Connection> connection_;
  // The capture bar's window listing.
  std::shared_ptr<LiveWindowLister> windows_;
  std::shared_ptr<const CompositorFrames> compositor_;
  std::shared_ptr<SettingsStorage> storage_;
  // Whose sound a window's recording taps.
  std::shared_ptr<LiveProcessInfoProvider> processInfo_;
  LiveRecorder::LookUpWindow lookUpWindow_;
  LiveRecorder::LookUpDisplay lookUpDisplay_;
  std::unique_ptr<SerialExecutor> engineQueue_;
};

}  // namespace quorvel
