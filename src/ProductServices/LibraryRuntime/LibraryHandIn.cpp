/*
 * Chains saved shots, files and series into tasks that each wait for the one before, and files
 * recordings outside that chain. A recording first gets its tag and its note; then a timer and the
 * filing race to resume the caller through one shared OneAnswer. The mutex guards the chain's
 * newest handle and the names of the notes this process wrote. In a later run, fileWhatWaited
 * reads the notes still in the folder, hands their recordings in and removes them.
 */
#include "ProductServices/LibraryRuntime/LibraryHandIn.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "LibraryIndex/Items/ExtendedAttributeTags.h"
#include "ProductServices/LibraryRuntime/HandInNote.h"
#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Sleep.h"
#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

namespace {

namespace fs = std::filesystem;

// Notes hold where a person's recording lies: for their owner only.
constexpr mode_t noteMode = 0600;

// The waiting caller of a saved recording, resumed by the first of the filing and the patience timer.
class OneAnswer {
 public:
  explicit OneAnswer(Continuation<void> waiting) : waiting_(std::move(waiting)) {}

  // Whether this call resumed the caller.
  bool answer() {
    // Taken out under the lock, so only one of two racing calls finds it, and resumed after the
    // lock is released, so the caller's code never runs while the mutex is held.
    std::optional<Continuation<void>> taken;
    {
      std::lock_guard lock(mutex_);
      taken = std::exchange(waiting_, std::nullopt);
    }
    if (!taken) return false;
    taken->resume();
    return true;
  }

 private:
  std::mutex mutex_;
  std::optional<Continuation<void>> waiting_;
};

Task<void> handInPatienceTimer(std::chrono::nanoseconds patience, std::shared_ptr<OneAnswer> answer) {
  const auto slept = co_await sleep(patience);
  // A sleep that did not run its full length leaves the answer to the filing, which cancels this
  // timer once it is done.
  if (!slept) co_return;
  if (answer->answer()) {
    QuorvelCore::logger(ProductServicesModule::logCategory)
        ->error("the library had not filed a recording in time: its note is kept until it has");
  }
}

// Everything it needs is held by value or shared pointer, so the filing goes on after the timer
// has resumed the caller.
Task<void> handInFiling(std::shared_ptr<LibraryIngesting> ingest, SavedRecordingFile recording,
                        std::optional<fs::path> note, TaskHandle<void> timer, std::shared_ptr<OneAnswer> answer) {
  Task<void> filing = ingest->recordingSaved(std::move(recording));
  co_await std::move(filing);
  // Removed only after the library has answered: a process that ends during the filing leaves the
  // note for the next run. If the timer came first, the answer below does nothing.
  if (note) {
    std::error_code ignored;
    fs::remove(*note, ignored);
  }
  timer.cancel();
  answer->answer();
}

bool writeNoteAtomically(const fs::path& folder, const std::string& name, const std::string& bytes) {
  const FileSystemCalls& calls = FileSystemCalls::live();
  const fs::path file = folder / name;
  // Hidden and without the note's extension: never read as a note, and replaced by the next write.
  const fs::path temporary = folder / ("." + name + ".writing");
  // A leftover from an interrupted write would make the exclusive creation fail.
  static_cast<void>(calls.unlink(temporary));
  auto created = calls.createExclusive(temporary, noteMode);
  if (!created) return false;
  // The order matters: the bytes are synced before the rename gives them the note's name, so that
  // name never stands for a half-written file, and the folder is synced last to make the rename
  // itself durable.
  const bool written = created->writeAll(bytes) && created->close() && calls.syncFile(temporary) &&
                       calls.rename(temporary, file) && calls.syncFolder(folder);
  if (!written) static_cast<void>(calls.unlink(temporary));
  return written;
}

}  // namespace

// The executor is kept as a reference and must outlive this object.
LibraryHandIn::LibraryHandIn(std::shared_ptr<LibraryIngesting> ingest, std::shared_ptr<ItemTagging> tags,
                             NotesFolder notes, std::chrono::nanoseconds patience, Executor& executor)
    : ingest_(std::move(ingest)),
      tags_(std::move(tags)),
      notes_(std::move(notes)),
      patience_(patience),
      executor_(executor) {}

std::shared_ptr<LibraryHandIn> LibraryHandIn::over(std::shared_ptr<LibraryRuntime> runtime,
                                                   std::chrono::nanoseconds patience, Executor& executor) {
  // The identity and the environment are read before the runtime is moved into the hand-in as its
  // ingest. The notes closure holds a copy of the environment, not the runtime.
  auto tags = std::make_shared<ExtendedAttributeTags>(runtime->identity().bundleID);
  NotesFolder notes = [environment = runtime->environment()] { return environment.locations().handInNotes(); };
  return std::make_shared<LibraryHandIn>(std::move(runtime), std::move(tags), std::move(notes), patience, executor);
}

void LibraryHandIn::enqueue(Step step) {
  std::lock_guard lock(mutex_);
  // With A, B and C handed in, C waits for B and B for A; the first has nothing to wait for.
  // Reading and replacing the handle under one lock keeps two callers from following the same
  // task.
  last_ = spawn(executor_, [previous = last_, ingest = ingest_, step = std::move(step)]() -> Task<void> {
    if (previous) co_await previous->value();
    co_await step(*ingest);
  });
}

std::optional<TaskHandle<void>> LibraryHandIn::last() const {
  std::lock_guard lock(mutex_);
  return last_;
}

Task<void> LibraryHandIn::shotSaved(SavedShotFile shot) {
  enqueue([shot = std::move(shot)](LibraryIngesting& ingest) { return ingest.shotSaved(shot); });
  co_return;
}

Task<void> LibraryHandIn::fileSaved(std::filesystem::path fileURL) {
  enqueue([fileURL = std::move(fileURL)](LibraryIngesting& ingest) { return ingest.fileSaved(fileURL); });
  co_return;
}

Task<void> LibraryHandIn::seriesSaved(SavedSeriesFolder series) {
  enqueue([series = std::move(series)](LibraryIngesting& ingest) { return ingest.seriesSaved(series); });
  co_return;
}

Task<void> LibraryHandIn::recordingStarted(StartedRecording recording) {
  co_await ingest_->recordingStarted(std::move(recording));
}

std::optional<fs::path> LibraryHandIn::writeNote(const SavedRecordingFile& recording) {
  const std::string name = HandInNote::fileName(recording);
  const fs::path folder = notes_();
  const std::optional<std::string> bytes = HandInNote::encoded(recording);
  // Without encoded bytes not even the folder is made. A failure here costs only the note: the
  // caller still hands the recording on.
  if (!bytes || !FileSystemCalls::live().makeFolders(folder, 0700) || !writeNoteAtomically(folder, name, *bytes)) {
    QuorvelCore::logger(ProductServicesModule::logCategory)->error("the note of a handed-in recording was not written");
    return std::nullopt;
  }
  std::lock_guard lock(mutex_);
  written_.insert(name);
  return folder / name;
}

Task<void> LibraryHandIn::recordingSaved(SavedRecordingFile recording) {
  if (recording.id) static_cast<void>(tags_->setItemID(*recording.id, recording.fileURL));
  std::optional<fs::path> note = writeNote(recording);
  co_await withContinuation<void>([&](Continuation<void> continuation) {
    auto answer = std::make_shared<OneAnswer>(std::move(continuation));
    // The timer is spawned first because the filing needs its handle to cancel it.
    const TaskHandle<void> timer = spawn(executor_, handInPatienceTimer(patience_, answer));
    spawn(executor_, handInFiling(ingest_, std::move(recording), std::move(note), timer, std::move(answer)));
  });
}

Task<void> LibraryHandIn::handedOn() {
  const std::optional<TaskHandle<void>> waiting = last();
  if (waiting) co_await waiting->value();
}

void LibraryHandIn::finishBeforeQuit(double seconds) {
  // The newest task ends after all those before it, so waiting for it covers the whole queue as it
  // stood at this call.
  const std::optional<TaskHandle<void>> waiting = last();
  if (!waiting) return;
  if (!blockingWait(*waiting,
                    std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)))) {
    QuorvelCore::logger(ProductServicesModule::logCategory)
        ->error("a saved file was not with the library when the app quit");
  }
}

Task<void> LibraryHandIn::fileWhatWaited() {
  const fs::path folder = notes_();
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) co_return;
  // The names are gathered before anything is filed, so they can be sorted and no note is removed
  // while the folder is being walked.
  std::vector<std::string> names;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) break;
    names.push_back(entries->path().filename().string());
  }
  std::set<std::string> written;
  {
    std::lock_guard lock(mutex_);
    written = written_;
  }
  std::ranges::sort(names);

  long filed = 0;
  for (const std::string& name : names) {
    if (!name.ends_with(HandInNote::extension) || written.contains(name)) continue;
    const fs::path note = folder / name;
    const auto bytes = BoundedFileRead::wholeFile(note, HandInNote::maximumBytes);
    std::optional<SavedRecordingFile> recording = bytes ? HandInNote::decoded(*bytes) : std::nullopt;
    std::error_code missing;
    if (recording && fs::exists(recording->fileURL, missing)) {
      Task<void> filing = ingest_->recordingSaved(std::move(*recording));
      co_await std::move(filing);
      ++filed;
    }
    // Reached by filed and unusable notes alike: of three notes, one with its movie gone, two are
    // filed and all three removed. A process that ends between filing and removal hands that
    // recording in again next time.
    std::error_code ignored;
    fs::remove(note, ignored);
  }
  if (filed > 0) {
    QuorvelCore::logger(ProductServicesModule::logCategory)
        ->info("filed {} recordings an earlier run had handed in", filed);
  }
}

}  // namespace quorvel
