/*
 * Holds the choices for one export and carries it from choosing through exporting to done, failed
 * or back to choosing. Setters change fields through `store`, which tells the observers, and those
 * that affect a GIF's size ask for a new estimate. `start` settles the destination, asking for it
 * if need be, and `begin` hands the request to the exporter and follows its progress and outcome.
 * The tasks run on the main executor and hold the model weakly; no lock guards the fields, so
 * callers belong there too. A late estimate is told from the current one by `estimateNumber_`.
 */
#include "Export/Models/ExportModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Export/Plan/ExportFileNames.h"
#include "Export/Plan/ExportPlan.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/SaturatingTime.h"

namespace quorvel {
namespace {

// Recordings at least this wide start with the `w480` choice, narrower ones with `w320`.
constexpr std::int64_t exportModelWideGIFPixels = 480;

// Seconds as a wait: NaN and values of 0 or less give none, values past the range the longest wait.
std::chrono::nanoseconds exportModelQuitWait(double seconds) {
  // Written as a negation so that NaN, for which every comparison is false, also ends here.
  if (!(seconds > 0)) return std::chrono::nanoseconds(0);
  const double nanoseconds = seconds * 1e9;
  // Just below the largest 64-bit count, about 9.22e18, so the cast cannot overflow. 2.5 seconds
  // pass as 2500000000.
  if (!(nanoseconds < 9.2e18)) return std::chrono::nanoseconds::max();
  return std::chrono::nanoseconds(static_cast<std::int64_t>(nanoseconds));
}

}  // namespace

// Makes the model in two steps because the trim's callback needs a weak pointer, which exists only
// once a shared pointer owns the model. A strong one would make the model own itself through
// `trim_`.
std::shared_ptr<ExportModel> ExportModel::make(Executor& mainExecutor, ExportSource source,
                                               std::shared_ptr<Exporting> exporter,
                                               std::shared_ptr<const ExportFolderLocating> folders,
                                               std::shared_ptr<ExportDestinationChoosing> destination,
                                               ExportFormat format, Clock now, std::optional<std::string> timeZone) {
  std::shared_ptr<ExportModel> model(new ExportModel(mainExecutor, std::move(source), std::move(exporter),
                                                     std::move(folders), std::move(destination), format, std::move(now),
                                                     std::move(timeZone)));
  model->trim_.onChange = [weak = std::weak_ptr<ExportModel>(model)] {
    if (const auto self = weak.lock()) self->reestimate();
  };
  if (format == ExportFormat::gif) model->reestimate();
  return model;
}

// `trim_` and `gifWidth_` read the member `source_`, as the parameter has been moved from;
// `source_` must therefore stay declared ahead of them in the class.
ExportModel::ExportModel(Executor& mainExecutor, ExportSource source, std::shared_ptr<Exporting> exporter,
                         std::shared_ptr<const ExportFolderLocating> folders,
                         std::shared_ptr<ExportDestinationChoosing> destination, ExportFormat format, Clock now,
                         std::optional<std::string> timeZone)
    : main_(mainExecutor),
      source_(std::move(source)),
      trim_(source_.cuts),
      format_(format),
      gifWidth_(source_.pixelSize.width >= exportModelWideGIFPixels ? ExportGIFWidth::w480 : ExportGIFWidth::w320),
      exporter_(std::move(exporter)),
      folders_(std::move(folders)),
      destination_(std::move(destination)),
      now_(std::move(now)),
      timeZone_(std::move(timeZone)) {}

// Returns whether the value changed. Setting the same value again notifies nobody, and setters use
// the result to skip a needless estimate.
template <class T>
bool ExportModel::store(T& field, T value) {
  if (field == value) return false;
  field = value;
  observers_.notify();
  return true;
}

// Leaving GIF also goes through `reestimate`, which then cancels the running estimate and clears
// the shown one.
void ExportModel::setFormat(ExportFormat format) {
  if (store(format_, format)) reestimate();
}
// This and the next two settings concern movies only, and only GIFs are estimated, so no new
// estimate is asked for.
void ExportModel::setCodec(ExportVideoCodec codec) { store(codec_, codec); }
void ExportModel::setSize(ExportPictureSize size) { store(size_, size); }
void ExportModel::setIncludesMicrophone(bool includes) { store(includesMicrophone_, includes); }

// Keeps the level between 0 and the maximum. NaN and both infinities become 1.0, so positive
// infinity does not end up at the maximum.
void ExportModel::setMicrophoneLevel(double level) {
  double held = level;
  if (!std::isfinite(level)) {
    held = 1.0;
  } else if (level <= 0) {
    held = 0;
  } else if (level > ExportMicrophone::maximumLevel) {
    held = ExportMicrophone::maximumLevel;
  }
  store(microphoneLevel_, held);
}

void ExportModel::setGIFWidth(ExportGIFWidth width) {
  if (store(gifWidth_, width)) reestimate();
}

void ExportModel::setGIFFrameRate(ExportGIFFrameRate rate) {
  if (store(gifFrameRate_, rate)) reestimate();
}

// No level switches the microphone off but leaves the stored level as it was. Otherwise the level
// is set first, so observers do not see the microphone come on at its old level.
void ExportModel::chooseMicrophone(std::optional<double> level) {
  if (!level) {
    setIncludesMicrophone(false);
    return;
  }
  setMicrophoneLevel(*level);
  setIncludesMicrophone(true);
}

// The smaller size is offered only where it would give a different picture.
std::vector<ExportPictureSize> ExportModel::sizeChoices() const {
  if (ExportPlan::movieSize(source_.pixelSize, ExportPictureSize::upTo1080p) ==
      ExportPlan::movieSize(source_.pixelSize, ExportPictureSize::original)) {
    return {ExportPictureSize::original};
  }
  return {ExportPictureSize::original, ExportPictureSize::upTo1080p};
}

std::vector<ExportGIFWidth> ExportModel::gifWidthChoices() const {
  std::vector<ExportGIFWidth> choices;
  for (const ExportGIFWidth width : allExportGIFWidths) {
    // `w320` is offered however narrow the recording is; other widths only if the recording is at
    // least as wide, so they do not enlarge it.
    if (width == ExportGIFWidth::w320 || source_.pixelSize.width >= pixels(width)) choices.push_back(width);
  }
  return choices;
}

ExportPixelSize ExportModel::outputSize() const {
  if (format_ == ExportFormat::gif) return ExportPlan::gifSize(source_.pixelSize, gifWidth_);
  return ExportPlan::movieSize(source_.pixelSize, size_);
}

std::int64_t ExportModel::gifFrameCount() const { return ExportPlan::gifFrameCount(trim_.duration(), gifFrameRate_); }

// The microphone's level is filled in only if the recording has one and it is switched on;
// otherwise the options keep their default.
ExportKind ExportModel::kind() const {
  if (format_ == ExportFormat::gif) return {ExportGIFOptions{gifWidth_, gifFrameRate_}};
  ExportMicrophone microphone;
  if (source_.hasMicrophone && includesMicrophone_) microphone.level = microphoneLevel_;
  return {ExportMovieOptions{codec_, size_, microphone}};
}

// Reports the setting alone; whether the recording has a microphone counts only in `kind`.
std::optional<double> ExportModel::chosenMicrophoneLevel() const {
  if (!includesMicrophone_) return std::nullopt;
  return microphoneLevel_;
}

// A GIF, or a movie without a chooser, goes straight to the standard folder. With a chooser the
// export begins only once the question is answered. The options are fixed here, before the
// question, while the trim is read in `begin`.
void ExportModel::start() {
  if (!canStart()) return;
  const ExportKind chosen = kind();
  if (chosen.gif()) {
    const std::string baseName = ExportFileNames::gif(now_(), timeZone_);
    begin(chosen, ExportDestination{folders_->folder(chosen), baseName, std::nullopt});
    return;
  }
  const std::string baseName = ExportFileNames::movie(source_.url);
  if (!destination_) {
    begin(chosen, ExportDestination{folders_->folder(chosen), baseName, std::nullopt});
    return;
  }
  setChoosingDestination(true);
  // The chooser is held strongly as it must last through the wait; the model is not, so it can go
  // while the question is open.
  choosing_ = spawn(main_, [weak = weak_from_this(), chooser = destination_, baseName, chosen]() -> Task<void> {
    Task<std::optional<ExportDestination>> question = chooser->chooseMovieDestination(baseName);
    const std::optional<ExportDestination> answer = co_await std::move(question);
    const std::shared_ptr<ExportModel> self = weak.lock();
    if (!self) co_return;
    // Cleared before the answer is looked at, so a declined question resets it too.
    self->setChoosingDestination(false);
    // The model may have been abandoned or have left choosing during the wait; an answer then
    // starts nothing.
    if (!answer || !self->phase_.isChoosing() || self->isAbandoned_) co_return;
    self->begin(chosen, *answer);
  });
}

// Sets `job_` before the phase, since `cancel` and `abandon` look for a job once the phase is
// exporting.
void ExportModel::begin(const ExportKind& kind, const ExportDestination& destination) {
  if (estimating_) estimating_->cancel();
  ExportRequest request{source_.url,        trim_.trim(),         kind,
                        destination.folder, destination.baseName, destination.replaces};
  job_ = exporter_->exportRecording(std::move(request));
  setPhase(ExportPhase::exporting(0));
  running_ = spawn(main_, [weak = weak_from_this(), job = *job_]() -> Task<void> {
    for (;;) {
      const std::optional<ExportProgress> progress = co_await job.progress().next();
      if (!progress) break;
      // The strong pointer lasts for this one step, so following the job does not keep the model
      // alive between reports.
      if (const auto self = weak.lock()) self->progressed(progress->fraction);
    }
    const ExportOutcome outcome = co_await job.outcome();
    if (const auto self = weak.lock()) self->finished(outcome);
  });
}

void ExportModel::progressed(double fraction) {
  const auto* running = std::get_if<ExportPhase::Exporting>(&phase_.value);
  if (!running || std::isnan(fraction)) return;
  // Progress does not go back: after 0.6, a report of 0.4 leaves 0.6, and one of 1.3 counts as
  // 1.0.
  setPhase(ExportPhase::exporting(std::max(running->fraction, std::clamp(fraction, 0.0, 1.0))));
}

// A cancelled export is not shown as a failure: it returns to choosing, where a GIF needs its
// estimate again.
void ExportModel::finished(const ExportOutcome& outcome) {
  job_.reset();
  if (!outcome) {
    if (outcome.error().kind == ExportError::Kind::cancelled) {
      setPhase(ExportPhase::choosing());
      reestimate();
    } else {
      setPhase(ExportPhase::failed(outcome.error()));
    }
    return;
  }
  setPhase(ExportPhase::done(*outcome));
  // Called after the phase is set, so the callback finds the model already done.
  if (onExported) onExported(*outcome);
}

// Only asks the job to stop; the phase changes when its outcome reaches `finished`.
void ExportModel::cancel() {
  if (phase_.isExporting() && job_) job_->cancel();
}

// Gives up the model for good: with the flag set, an open question starts no export and
// `reestimate` asks for nothing. The running job, if any, is cancelled and returned so that the
// caller can wait for its end.
std::optional<ExportJob> ExportModel::abandon() {
  isAbandoned_ = true;
  if (choosing_) choosing_->cancel();
  if (estimating_) estimating_->cancel();
  if (!phase_.isExporting() || !job_) return std::nullopt;
  job_->cancel();
  return job_;
}

void ExportModel::chooseAgain() {
  if (phase_.isExporting() || phase_.isChoosing()) return;
  setPhase(ExportPhase::choosing());
  reestimate();
}

// Raising the number makes an estimate still under way drop its answer instead of overwriting what
// is shown here. Without an estimate given, the present one stays.
void ExportModel::show(ExportPhase phase, std::optional<ExportSizeEstimate> estimate) {
  cancelEstimate();
  ++estimateNumber_;
  setPhase(std::move(phase));
  if (estimate) setEstimate(*estimate);
}

bool ExportModel::cancelForQuit(double seconds) const {
  if (!phase_.isExporting() || !job_) return true;
  return cancel({*job_}, seconds);
}

// Cancels all the jobs before waiting for the first, so they wind down side by side. Blocks the
// calling thread; false if one had not ended in time.
bool ExportModel::cancel(const std::vector<ExportJob>& jobs, double seconds) {
  for (const ExportJob& job : jobs) job.cancel();
  // The wait can be the longest possible one, which a plain sum with the present time would
  // overflow.
  const HostClock::time_point deadline = SaturatingTime::sum(HostClock::now(), exportModelQuitWait(seconds));
  bool allEnded = true;
  for (const ExportJob& job : jobs) {
    // The jobs share one deadline: of 5 seconds, a first job that takes 4 leaves 1 for the others.
    // Past the deadline the wait is 0, not negative.
    const auto left = std::max(deadline - HostClock::now(), HostClock::duration(0));
    if (!blockingWait(job.task(), left)) allEnded = false;
  }
  return allEnded;
}

// The question is awaited first because its answer may start the export, and `running_` is read
// only afterwards. The handles are copied, as the members may change during a wait.
Task<void> ExportModel::settled() {
  if (const std::optional<TaskHandle<void>> question = choosing_) co_await question->value();
  if (const std::optional<TaskHandle<void>> follower = running_) co_await follower->value();
}

Task<void> ExportModel::estimated() {
  if (const std::optional<TaskHandle<void>> estimate = estimating_) co_await estimate->value();
}

// Replaces the estimate with one for the present choices. The number goes up even if none is
// wanted, so that an older answer cannot appear later.
void ExportModel::reestimate() {
  cancelEstimate();
  const std::int64_t number = ++estimateNumber_;
  if (format_ != ExportFormat::gif || !phase_.isChoosing() || isAbandoned_) {
    setEstimate(ExportSizeEstimate::none());
    return;
  }
  const ExportKind chosen = kind();
  ExportRequest request{source_.url, trim_.trim(), chosen, folders_->folder(chosen), "", std::nullopt};
  setEstimate(ExportSizeEstimate::estimating());
  estimating_ = spawn(
      main_, [weak = weak_from_this(), exporter = exporter_, request = std::move(request), number]() -> Task<void> {
        Task<Expected<std::optional<ExportEstimate>, ExportError>> asked = exporter->estimate(request);
        const Expected<std::optional<ExportEstimate>, ExportError> answer = co_await std::move(asked);
        const std::shared_ptr<ExportModel> self = weak.lock();
        // Cancelling does not rule out that an answer still arrives. If the width changes while
        // estimate 4 runs, estimate 5 starts and the answer to 4 is dropped here.
        if (!self || self->estimateNumber_ != number) co_return;
        if (!answer) {
          self->setEstimate(ExportSizeEstimate::unavailable());
        } else if (*answer) {
          self->setEstimate(ExportSizeEstimate::about(**answer));
        } else {
          self->setEstimate(ExportSizeEstimate::none());
        }
      });
}

// Leaves the number and the shown estimate alone; both callers raise the number right after.
void ExportModel::cancelEstimate() {
  if (estimating_) estimating_->cancel();
  estimating_.reset();
}

void ExportModel::setPhase(ExportPhase phase) { store(phase_, std::move(phase)); }
void ExportModel::setEstimate(ExportSizeEstimate estimate) { store(estimate_, estimate); }
void ExportModel::setChoosingDestination(bool choosing) { store(isChoosingDestination_, choosing); }

}  // namespace quorvel
