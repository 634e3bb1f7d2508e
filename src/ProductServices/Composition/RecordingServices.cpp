/*
 * Builds the recording services from the capture services in dependency order, leaving the engine
 * to a callback that the composition runs on first use.
 */
#include "ProductServices/Composition/RecordingServices.h"

#include <utility>

#include "ProductServices/Composition/CaptureServices.h"
#include "Recording/RecordingFeed.h"

namespace quorvel {

// The declaration order in the header matters: `parts` dereferences `live`, and `recorder` reads
// `folders`, `feed` and `parts`.
RecordingServices::RecordingServices(const CaptureServices& capture)
    : identity(capture.identity),
      folders(RecordingFolders::standard(capture.identity)),
      feed(RecordingFeed::make()),
      live(std::make_shared<LiveRecorder>(recorderServices(capture))),
      // The display of the capture side's connection.
      parts(std::make_shared<RecorderPartsMaker>(capture, std::string(), *live)),
      recorder(std::make_shared<RecorderComposition>(
          *capture.main, folders, feed,
          [parts = std::weak_ptr<RecorderPartsMaker>(parts)](const RecordingFolders& folders,
                                                             std::shared_ptr<RecordingFeed> feed) {
            // Only the journal folder is passed on; the composition itself gives the model its
            // destination.
            return parts.lock()->make(folders.journalFolder, std::move(feed));
          })) {}

// Being static, it can run while the constructor is still initialising members.
LiveRecorder::Services RecordingServices::recorderServices(const CaptureServices& capture) {
  return {
      .identity = capture.identity,
      .connection = capture.connection,
      .displays = capture.displays,
      .windows = capture.windows,
  };
}

}  // namespace quorvel
