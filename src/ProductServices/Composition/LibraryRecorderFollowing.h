#pragma once
// The library following the recorder, connected once at launch by the joins: every movie the recorder
// saves reaches `target` (in the application, the hand-in before the runtime) through the feed's library
// sink, and on `executor`, until the feed's events end, the runtime holds its understanding queue while a
// recording runs and announces each started one to its indexer. The task holds the runtime.
#include <memory>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

class LibraryIngesting;
class LibraryRuntime;
class RecordingFeed;

TaskHandle<void> followRecorder(const std::shared_ptr<LibraryRuntime>& runtime,
                                const std::shared_ptr<RecordingFeed>& feed, std::shared_ptr<LibraryIngesting> target,
                                Executor& executor);

}  // namespace quorvel
