#pragma once
// What the application records windows, areas and displays with: where recordings and their journals
// go, the one feed through which the recorder announces what it starts and saves, the live recorder
// that finds windows and displays for the engine, the maker of the recorder's parts, and the
// composition that builds the recorder with them on first use. Making it builds no engine and touches
// no file. A plain value: copies share every service.
#include <memory>

#include "ProductServices/Composition/RecorderComposition.h"
#include "ProductServices/Composition/RecorderPartsMaker.h"
#include "ProductServices/Recorder/LiveRecorder.h"
#include "ProductServices/Recorder/RecordingFolders.h"

namespace quorvel {

struct CaptureServices;
class RecordingFeed;

struct RecordingServices {
  // The feed starts with no library sink: the joins connect the library at launch.
  explicit RecordingServices(const CaptureServices& capture);

  // What the live recorder uses of `capture`.
  static LiveRecorder::Services recorderServices(const CaptureServices& capture);

  ProductIdentity identity;
  RecordingFolders folders;
  std::shared_ptr<RecordingFeed> feed;
  std::shared_ptr<LiveRecorder> live;
  // Held weakly by `recorder`, which asks it once; its engine queue lasts as long as it does.
  std::shared_ptr<RecorderPartsMaker> parts;
  std::shared_ptr<RecorderComposition> recorder;
};

}  // namespace quorvel
