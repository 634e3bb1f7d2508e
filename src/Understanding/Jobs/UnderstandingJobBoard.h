#pragma once
// The thread-safe picture of the understanding queue: the jobs it knows with their phases, and the
// pause reasons in force. The queue is the only writer; anybody reads a snapshot at any moment from any
// thread, or follows a stream that gets every change in order. At most `keptDoneJobs` done jobs stay
// listed; the oldest go first.
//
// Two locks, always taken in this order: `telling` for a whole change and its delivery, so that
// listeners get snapshots in the order of the changes and a new listener's first snapshot is never
// newer than the next one it gets; `state` for the fields, never held while a snapshot is handed over.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_set>

#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Text/Uuid.h"
#include "Understanding/Jobs/UnderstandingJob.h"
#include "Understanding/Jobs/UnderstandingJobPhase.h"
#include "Understanding/Jobs/UnderstandingPauseReason.h"
#include "Understanding/Jobs/UnderstandingQueueSnapshot.h"

namespace quorvel {

class UnderstandingJobBoard {
 public:
  explicit UnderstandingJobBoard(std::int64_t keptDoneJobs);
  UnderstandingJobBoard(const UnderstandingJobBoard&) = delete;
  UnderstandingJobBoard& operator=(const UnderstandingJobBoard&) = delete;

  UnderstandingQueueSnapshot currentSnapshot() const;
  // The phase of the listed job with that id.
  std::optional<UnderstandingJobPhase> phase(const Uuid& of) const;

  // Appends the job unless its id is listed already (whatever its phase); true when added.
  bool add(const UnderstandingJob& job, const UnderstandingJobPhase& phase);
  // Changes the phase of a listed job that is not done; true when the job is listed and not done, also
  // when the phase is the same (then nobody is told).
  bool setPhase(const UnderstandingJobPhase& phase, const Uuid& of);
  void setPausedBy(const std::set<UnderstandingPauseReason>& reasons);

  // A new stream whose first element is the current snapshot; it keeps only the newest unread one.
  AsyncStream<UnderstandingQueueSnapshot> updates();
  // Ends every open stream; streams opened afterwards are served as usual.
  void finishUpdates();

 private:
  using Feed = AsyncStream<UnderstandingQueueSnapshot>::Continuation;

  // Shared with the streams' end handlers, which hold it weakly.
  struct Listeners {
    std::mutex state;
    std::map<Uuid, Feed> feeds;
  };

  // Under `state`: counts a job that has just become done and forgets the oldest done job when there
  // are too many.
  void trimDoneJobs();
  // Called with `telling` held and `lock` holding `state`, which it releases before handing over.
  void tellListeners(std::unique_lock<std::mutex>& lock);

  const std::int64_t keptDoneJobs_;
  std::mutex telling_;
  // `listeners_->state` guards the fields below as well as the feeds.
  std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
  UnderstandingQueueSnapshot snapshot_;
  std::unordered_set<Uuid> listed_;
  std::int64_t doneJobs_ = 0;
};

}  // namespace quorvel
