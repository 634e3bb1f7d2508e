/*
 * Wires the live services that a series model runs on. The constructor builds one bundle from the
 * capture group, borrowing its window lister, folder location, storage and main executor and
 * creating the rest. The bundle has no sink at first; makeSeriesModel copies it, puts the caller's
 * sink in the copy and hands that to the model. The executor is held by bare pointer, so it must
 * outlive this object and the models made from it.
 */
#include "ProductServices/Composition/SeriesServices.h"

#include <unistd.h>

#include <chrono>

#include "CaptureBar/Clock/SystemCountdownClock.h"
#include "LibraryIndex/Items/ExtendedAttributeTags.h"
#include "ProductServices/Composition/SeriesFolderTags.h"
#include "ProductServices/Series/LiveFreeSpace.h"
#include "ProductServices/Series/LiveSeriesCapturer.h"
#include "ProductServices/Series/LiveSeriesInterruptions.h"
#include "ProductServices/Series/LiveSeriesSettings.h"
#include "ProductServices/Series/LiveSeriesWakefulness.h"
#include "ProductServices/Shots/LiveShotsFolder.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "ProductServices/X11/X11Connection.h"
#include "QuorvelCore/Desktop/LogindSleepInhibitor.h"
#include "QuorvelCore/Desktop/PanelMarker.h"

namespace quorvel {

namespace {

// The series' stream reads the screen on a thread of its own, over a connection of its own.
LiveSeriesCapturer::ListerOpening streamListerOpening(const CaptureServices& capture) {
  // Identity, scale and process number are captured by value because the closure runs later, on
  // another thread, when the CaptureServices passed here may be gone.
  return [identity = capture.identity, scale = capture.pixelScale,
          process = static_cast<std::int32_t>(::getpid())]() -> Expected<std::shared_ptr<LiveWindowLister>, int> {
    // The connection is opened when the closure is called, not when it is made; a failure hands
    // its code to the caller.
    auto connection = X11Connection::open();
    if (!connection) return unexpected(connection.error());
    return std::make_shared<LiveWindowLister>(*connection, std::make_shared<LiveDisplayLister>(*connection, scale),
                                              PanelMarker::atomName(identity), process);
  };
}

}  // namespace

SeriesServices::SeriesServices(const CaptureServices& capture)
    : services{
          .capturer = std::make_shared<LiveSeriesCapturer>(capture.windows, streamListerOpening(capture), *capture.main),
          .folderLocation = capture.shotsFolder,
          .identity = capture.identity,
          .freeSpace = std::make_shared<LiveFreeSpace>(),
          .interruptions = std::make_shared<LiveSeriesInterruptions>(),
          .wakefulness = std::make_shared<LiveSeriesWakefulness>(
              capture.identity, std::make_shared<LogindSleepInhibitor>(capture.identity.name)),
          .settings = std::make_shared<LiveSeriesSettings>(capture.storage),
          .sink = nullptr,
          .tagger = std::make_shared<SeriesFolderTags>(ExtendedAttributeTags(capture.identity.bundleID)),
          .clock = std::make_shared<SystemCountdownClock>(),
          .now = [] { return std::chrono::system_clock::now(); },
      },
      main_(capture.main) {}

// The copy shares the objects behind its pointers, so two models made from the same SeriesServices
// use the same capturer and sleep inhibitor. Separate ones need a SeriesServices each.
std::shared_ptr<SeriesModel> SeriesServices::makeSeriesModel(std::shared_ptr<SeriesSink> sink) const {
  SeriesModel::Services made = services;
  made.sink = std::move(sink);
  return SeriesModel::make(*main_, std::move(made));
}

}  // namespace quorvel
