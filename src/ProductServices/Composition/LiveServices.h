#pragma once
// The root of the application's live composition: the capture group, the recording group and the
// library group, made once at start-up over the one X connection and the one settings store. Making it
// opens, creates or deletes no file, starts no task, builds no recorder, registers no shortcut and asks
// for no permission; every read of `series()` makes a new series group. A plain value: copies share
// every service.
#include <memory>

#include "ProductServices/Composition/CaptureServices.h"
#include "ProductServices/Composition/LibraryServices.h"
#include "ProductServices/Composition/RecordingServices.h"
#include "ProductServices/Composition/SeriesServices.h"

namespace quorvel {

struct LiveServices {
  LiveServices(ProductIdentity identity, std::shared_ptr<X11Connection> connection, double pixelScale,
               std::shared_ptr<SettingsStorage> storage, Executor& main);

  ProductIdentity identity;
  CaptureServices capture;
  RecordingServices recording;
  LibraryServices library;

  SeriesServices series() const { return SeriesServices(capture); }
};

}  // namespace quorvel
