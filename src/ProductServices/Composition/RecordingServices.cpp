#include "ProductServices/Composition/RecordingServices.h"

#include <utility>

#include "ProductServices/Composition/CaptureServices.h"
#include "Recording/RecordingFeed.h"

namespace quorvel {

RecordingServices::RecordingServices(const CaptureServices& capture)
    : identity(capture.identity),
      folders(RecordingFolders::standard(capture.identity)),
      feed(RecordingFeed::make()),
      // The display of the capture side's connection.
      live(std::make_shared<LiveRecorder>(recorderServices(capture), std::string())),
      recorder(std::make_shared<RecorderComposition>(
          *capture.main, folders, feed,
          [live = std::weak_ptr<LiveRecorder>(live)](const RecordingFolders& folders,
                                                     std::shared_ptr<RecordingFeed> feed) {
            return live.lock()->makeParts(folders.journalFolder, std::move(feed));
          })) {}

LiveRecorder::Services RecordingServices::recorderServices(const CaptureServices& capture) {
  return {
      .identity = capture.identity,
      .main = capture.main,
      .pixelScale = capture.pixelScale,
      .connection = capture.connection,
      .displays = capture.displays,
      .windows = capture.windows,
      .storage = capture.storage,
      .processInfo = capture.processInfo,
  };
}

}  // namespace quorvel
