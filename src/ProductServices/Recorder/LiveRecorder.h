#pragma once
// The recorder's live side: the lookups through which the window chooser finds the window or display
// that the capture bar named, and the maker of the parts a recording model is built with. Until the
// lookups are pointed at the capture side's window lister, the chooser lists afresh for each question.
// Made once for the application, shared so that the chooser can hold it weakly; used on the main
// executor.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "ProductServices/Recorder/ContentSharingWindowPicker.h"
#include "ProductServices/Recorder/RecorderParts.h"
#include "ProductServices/X11/LiveContentLookup.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class LiveDisplayLister;
class LiveProcessInfoProvider;
class LiveWindowLister;
class RecordingFeed;
class SettingsStorage;
class X11Connection;

class LiveRecorder final : public std::enable_shared_from_this<LiveRecorder> {
 public:
  using LookUpWindow = ContentSharingWindowPicker::LookUpWindow;
  using LookUpDisplay = ContentSharingWindowPicker::LookUpDisplay;

  // What the recorder uses of the capture side, shared with it.
  struct Services {
    ProductIdentity identity;
    Executor* main = nullptr;
    // Device pixels per point of the screen.
    double pixelScale = 1;
    std::shared_ptr<X11Connection> connection;
    std::shared_ptr<LiveDisplayLister> displays;
    // The capture bar's window listing.
    std::shared_ptr<LiveWindowLister> windows;
    std::shared_ptr<SettingsStorage> storage;
    std::shared_ptr<LiveProcessInfoProvider> processInfo;
  };

  // `displayName`: the display of the services' connection ($DISPLAY when empty), on which the window
  // picker opens a connection of its own.
  LiveRecorder(Services services, std::string displayName);

  // Points the lookups at the capture bar's listing: a window or display chosen on the bar is found in
  // its last listing when that is at most 2 seconds old, else in a new one.
  void useListing();
  void useLookups(LookUpWindow window, LookUpDisplay display);

  // The engine over `journalFolder` with the application's fixed values, handing what it saves to
  // `feed`, and the chooser over the same registry of chosen targets. The engine runs on a queue of this
  // recorder, which the application keeps for its whole run.
  RecorderParts makeParts(const std::filesystem::path& journalFolder, std::shared_ptr<RecordingFeed> feed);

  // What the chooser asks: the lookups when set, else a listing made afresh.
  Task<std::optional<ContentWindow>> findWindow(std::uint32_t windowID);
  Task<std::optional<LiveContentLookup::DisplayListing>> findDisplay(std::uint32_t displayID);

  LookUpWindow lookUpWindow;
  LookUpDisplay lookUpDisplay;

 private:
  ProductIdentity identity_;
  Executor& main_;
  double pixelScale_;
  std::string displayName_;
  std::int32_t ownProcessID_;
  std::shared_ptr<X11Connection> connection_;
  std::shared_ptr<LiveWindowLister> windows_;
  std::shared_ptr<SettingsStorage> storage_;
  // Whose sound a window's recording taps.
  std::shared_ptr<LiveProcessInfoProvider> processInfo_;
  std::shared_ptr<const LiveContentLookup> contentLookup_;
  std::unique_ptr<SerialExecutor> engineQueue_;
};

}  // namespace quorvel
