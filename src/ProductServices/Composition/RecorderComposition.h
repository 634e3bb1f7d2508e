#pragma once
// Builds the one recording model, and with it the recording engine, only when something first needs
// it, and acts on the recorder at the two moments the application itself does: recovering what an
// earlier run left unfinished, and letting a recording finish before the application quits, for at
// most a patience. Asking whether anything records never builds the recorder.
//
// Used on the main executor only.
#include <chrono>
#include <functional>
#include <memory>

#include "ProductServices/Recorder/RecorderParts.h"
#include "ProductServices/Recorder/RecordingFolders.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

class RecordingFeed;
class RecordingModel;

class RecorderComposition {
 public:
  // Called at most once, on the first read of `model()`.
  using MakeParts = std::function<RecorderParts(const RecordingFolders&, std::shared_ptr<RecordingFeed>)>;

  static constexpr std::chrono::seconds quitPatience{15};

  RecorderComposition(Executor& main, RecordingFolders folders, std::shared_ptr<RecordingFeed> feed,
                      MakeParts makeParts);
  RecorderComposition(const RecorderComposition&) = delete;
  RecorderComposition& operator=(const RecorderComposition&) = delete;

  const std::shared_ptr<RecordingFeed>& feed() const { return feed_; }
  const RecordingFolders& folders() const { return folders_; }

  // Builds the model and its engine on the first read; starts no recording.
  const std::shared_ptr<RecordingModel>& model();
  bool isBuilt() const { return built_ != nullptr; }
  // Starting, recording, paused or finishing.
  bool isRecording() const;

  // False: nothing records, and the caller may quit now (an idle model is still told to finish, without
  // anyone waiting). True: a recording is being finished, and `then` is called exactly once on the main
  // executor, when the engine has stopped or the patience is over, whichever comes first.
  bool finishBeforeQuitting(std::chrono::nanoseconds patience, std::function<void()> then);
  // Builds the recorder when needed and has the engine recover what an earlier run left unfinished. The
  // composition must outlive the task.
  TaskHandle<void> recoverAtLaunch();

 private:
  Executor& main_;
  const RecordingFolders folders_;
  const std::shared_ptr<RecordingFeed> feed_;
  MakeParts makeParts_;
  std::shared_ptr<RecordingModel> built_;
};

}  // namespace quorvel
