#include "ProductServices/Composition/RecordingServices.h"

#include <utility>

#include "ProductServices/Composition/CaptureServices.h"
#include "ProductServices/Recorder/LiveRecorder.h"
#include "Recording/RecordingFeed.h"

namespace quorvel {

RecordingServices::RecordingServices(const CaptureServices& capture)
    : identity(capture.identity),
      folders(RecordingFolders::standard(capture.identity)),
      feed(RecordingFeed::make()),
      // The display of the capture side's connection.
      live(std::make_shared<LiveRecorder>(capture, std::string())),
      recorder(std::make_shared<RecorderComposition>(
          *capture.main, folders, feed,
          [live = std::weak_ptr<LiveRecorder>(live)](const RecordingFolders& folders,
                                                     std::shared_ptr<RecordingFeed> feed) {
            return live.lock()->makeParts(folders.journalFolder, std::move(feed));
          })) {}

}  // namespace quorvel
