/*
 * Joins recorder and library in two ways: saved movies through a sink, recording events through a
 * spawned task.
 */
#include "ProductServices/Composition/LibraryRecorderFollowing.h"

#include <utility>

#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "ProductServices/LibraryRuntime/LibraryVideoSink.h"
#include "Recording/RecordingFeed.h"

namespace quorvel {

TaskHandle<void> followRecorder(const std::shared_ptr<LibraryRuntime>& runtime,
                                const std::shared_ptr<RecordingFeed>& feed, std::shared_ptr<LibraryIngesting> target,
                                Executor& executor) {
  // The sink is connected and the events are taken during this call, before the task is spawned.
  feed->connect(std::make_shared<LibraryVideoSink>(std::move(target)));
  return spawn(executor, runtime->followRecordingEvents(feed->events()));
}

}  // namespace quorvel
