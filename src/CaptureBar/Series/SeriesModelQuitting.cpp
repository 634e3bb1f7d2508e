// The two operations of the series model that serve the application's lifecycle: the bounded finish
// when it quits and the repair of unfinished series when it launches.
#include <atomic>
#include <utility>
#include <vector>

#include "CaptureBar/Series/SeriesModel.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/RunOn.h"

namespace quorvel {
namespace {

// Shared by the two waiters of a bounded quit: exactly one of them answers.
class Race {
 public:
  bool claim() { return !claimed_.test_and_set(); }

 private:
  std::atomic_flag claimed_;
};

}  // namespace

Task<bool> SeriesModel::stopBeforeQuitting(double seconds) {
  const std::shared_ptr<SeriesModel> self = shared_from_this();
  if (std::holds_alternative<SeriesState::Reminder>(state_.value)) {
    setState({SeriesState::Idle{}});
    co_return true;
  }
  if (std::holds_alternative<SeriesState::Starting>(state_.value)) {
    // An opening capture cannot be called back: the series ends as soon as it runs, within the same wait.
    endWhenStarted_ = EndCause::of(EndCause::Kind::quit);
  } else {
    end(EndCause::of(EndCause::Kind::quit));
    // Only a finishing series has a finishing task.
    if (!finishTask_) co_return true;
  }

  const auto race = std::make_shared<Race>();
  std::optional<TaskHandle<void>> timer;
  // The finishing is never cancelled: when the time runs out it goes on, and the series is still
  // handed in if the application lives long enough.
  auto startWaiters = [&](Continuation<bool> answer) {
    auto waitForFinishing = [self, race, answer]() -> Task<void> {
      co_await self->startSettled();
      co_await self->finished();
      if (race->claim()) answer.resume(true);
    };
    auto waitForTime = [clock = services_.clock, seconds, race, answer]() -> Task<void> {
      // A failed sleep counts as elapsed.
      (void)co_await clock->sleep(seconds);
      if (race->claim()) answer.resume(false);
    };
    spawn(main_, std::move(waitForFinishing));
    timer = spawn(main_, std::move(waitForTime));
  };
  const bool finishedInTime = co_await withContinuation<bool>(std::move(startWaiters));
  timer->cancel();
  co_return finishedInTime;
}

Task<void> SeriesModel::recoverAtLaunch() {
  const std::shared_ptr<SeriesModel> self = shared_from_this();
  if (!std::holds_alternative<SeriesState::Idle>(state_.value)) co_return;
  const std::filesystem::path shotsFolder = services_.folderLocation->shotsFolder();
  const auto now = services_.now();

  // A folder that cannot be repaired is skipped; it is found again at the next launch.
  auto repair = [shotsFolder, now, identity = services_.identity, tagger = services_.tagger, calls = services_.calls] {
    std::vector<FinishedSeriesFolder> repaired;
    for (const auto& folder : SeriesFolder::unfinished(shotsFolder, identity, *calls)) {
      auto recovered = SeriesFolder::recover(folder, identity, tagger.get(), now, *calls);
      if (recovered && *recovered) repaired.push_back(std::move(**recovered));
    }
    return repaired;
  };
  const std::vector<FinishedSeriesFolder> repaired = co_await runOn(*queue_, std::move(repair));

  std::int64_t handedIn = 0;
  for (const FinishedSeriesFolder& folder : repaired) {
    co_await services_.sink->seriesSaved(folder.saved());
    ++handedIn;
  }
  if (handedIn > 0 && std::holds_alternative<SeriesState::Idle>(state_.value)) {
    setState({SeriesState::Recovered{handedIn}});
  }
}

}  // namespace quorvel
