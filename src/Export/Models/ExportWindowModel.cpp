/*
 * Runs one export window: it opens a recording, holds its export model and keeps the player in
 * step with the trimming. Opening closes the old content and reads the recording in a task, whose
 * result counts only while the opening number is unchanged. Edits share one path: pause, change
 * the trim model, show the playhead's picture. Player events return through handleEvent() and move
 * the playhead only while playing. Content is closed through closeContent(), which keeps the job
 * of a still running export in leaving_ until it ends, so that quitting can wait for it.
 */
#include "Export/Models/ExportWindowModel.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvel {

std::shared_ptr<ExportWindowModel> ExportWindowModel::make(Executor& mainExecutor, Services services,
                                                           ExportModel::Clock now,
                                                           std::optional<std::string> timeZone) {
  std::shared_ptr<ExportWindowModel> model(
      new ExportWindowModel(mainExecutor, std::move(services), std::move(now), std::move(timeZone)));
  // Set here and not in the constructor, because a weak pointer to the model exists only once a
  // shared pointer owns it. An event that comes after the model is gone does nothing.
  model->services_.player->onEvent = [weak =
                                          std::weak_ptr<ExportWindowModel>(model)](const ExportPlaybackEvent& event) {
    if (const auto self = weak.lock()) self->handleEvent(event);
  };
  return model;
}

ExportWindowModel::ExportWindowModel(Executor& mainExecutor, Services services, ExportModel::Clock now,
                                     std::optional<std::string> timeZone)
    : main_(mainExecutor), services_(std::move(services)), now_(std::move(now)), timeZone_(std::move(timeZone)) {}

bool ExportWindowModel::canEdit() const { return export_ && export_->phase().isChoosing(); }
bool ExportWindowModel::isExporting() const { return export_ && export_->phase().isExporting(); }

const ExportedFile* ExportWindowModel::exportedFile() const { return export_ ? export_->phase().file() : nullptr; }

// Counted from the first cut point, not from the recording's own zero: with the first cut at 2 s
// and the playhead at 3.5 s this gives 1.5.
double ExportWindowModel::playheadSeconds() const {
  if (!export_) return 0;
  const ExportTrimModel& trim = export_->trim();
  return trim.frames().boundary(trim.playheadIndex()).seconds() - trim.frames().start().seconds();
}

void ExportWindowModel::open(const std::filesystem::path& recording, ExportFormat format) {
  showOpening(recording);
  // Taken after showOpening() has raised the number, so any later opening, show, failure or done()
  // makes this one stale.
  const std::int64_t number = openingNumber_;
  opening_ =
      spawn(main_, [weak = weak_from_this(), exporter = services_.exporter, recording, format, number]() -> Task<void> {
        Task<Expected<ExportSource, ExportError>> opening = exporter->source(recording);
        const Expected<ExportSource, ExportError> source = co_await std::move(opening);
        // The model is held weakly while the recording is read and locked only now, so a slow read
        // does not keep a closed window's model alive.
        const std::shared_ptr<ExportWindowModel> self = weak.lock();
        if (!self || self->openingNumber_ != number) co_return;
        if (source) {
          // This closes the content first, which cancels and drops opening_, the handle of this
          // very task; nothing may be awaited after it.
          self->show(*source, format);
        } else {
          self->showFailure(source.error(), recording);
        }
      });
}

void ExportWindowModel::showOpening(const std::filesystem::path& recording) {
  closeContent();
  ++openingNumber_;
  setFileURL(recording);
  setPhase(ExportWindowPhase::opening());
}

// Also works without open(): raising the number drops the result of a read still under way. The
// export is set before the player loads, since showPlayheadFrame() takes the playhead from it.
void ExportWindowModel::show(const ExportSource& source, ExportFormat format) {
  closeContent();
  ++openingNumber_;
  setFileURL(source.url);
  std::shared_ptr<ExportModel> model = ExportModel::make(main_, source, services_.exporter, services_.folders,
                                                         services_.destination, format, now_, timeZone_);
  model->onExported = [weak = weak_from_this()](const ExportedFile& file) {
    const auto self = weak.lock();
    if (self && self->onExported) self->onExported(file);
  };
  setExport(std::move(model));
  // A player failure in an earlier recording may have turned the picture off.
  setShowsPicture(true);
  setPhase(ExportWindowPhase::ready());
  services_.player->load(source.url);
  showPlayheadFrame();
}

void ExportWindowModel::showFailure(const ExportError& error, const std::filesystem::path& recording) {
  closeContent();
  ++openingNumber_;
  setFileURL(recording);
  setPhase(ExportWindowPhase::unreadable(error));
}

Task<void> ExportWindowModel::opened() {
  // Waits on a copy of the handle, because opening_ may be reset or replaced meanwhile. Returns at
  // once when no opening is held.
  if (const std::optional<TaskHandle<void>> opening = opening_) co_await opening->value();
}

void ExportWindowModel::beginAdjusting(ExportTrimEdge edge) {
  if (!canEdit()) return;
  pauseForEdit();
  export_->trim().setFocus(edge);
  export_->trim().setAdjusting(true);
}

void ExportWindowModel::move(ExportTrimEdge edge, double seconds) {
  if (!canEdit()) return;
  pauseForEdit();
  ExportTrimModel& trim = export_->trim();
  const std::int64_t index = trim.nearestBoundary(seconds);
  if (edge == ExportTrimEdge::start) {
    trim.moveStart(index);
  } else {
    trim.moveEnd(index);
  }
  showPlayheadFrame();
}

void ExportWindowModel::endAdjusting() {
  // Does not ask canEdit(): a drag must end even when an export has begun meanwhile, or the trim
  // model would go on holding back its onChange.
  if (export_) export_->trim().setAdjusting(false);
}

void ExportWindowModel::step(ExportTrimEdge edge, std::int64_t by) {
  if (!canEdit()) return;
  pauseForEdit();
  if (edge == ExportTrimEdge::start) {
    export_->trim().stepStart(by);
  } else {
    export_->trim().stepEnd(by);
  }
  showPlayheadFrame();
}

bool ExportWindowModel::handle(const ExportTrimKey& key, ExportTrimEdge edge) {
  if (!canEdit()) return false;
  pauseForEdit();
  // The focus goes first, because an arrow step moves the focused edge; a mark then sets the focus
  // to its own edge.
  export_->trim().setFocus(edge);
  export_->trim().handle(key);
  showPlayheadFrame();
  return true;
}

void ExportWindowModel::scrub(double seconds) {
  // An open export is enough, in whatever phase, since scrubbing moves only the playhead and
  // leaves the kept stretch alone.
  if (!export_) return;
  pauseForEdit();
  ExportTrimModel& trim = export_->trim();
  // The seconds count from the first cut point, while the lookup uses the recording's times: with
  // the first cut at 2 s, 1.5 looks up 3.5.
  const ExportTime time = ExportTime::fromSeconds(seconds + trim.frames().start().seconds(), 1'000'000);
  trim.setPlayheadIndex(trim.frames().indexShowingAt(time));
  showPlayheadFrame();
}

void ExportWindowModel::keepEverything() {
  if (!canEdit()) return;
  pauseForEdit();
  export_->trim().reset();
  showPlayheadFrame();
}

void ExportWindowModel::togglePlayback() {
  if (!export_ || !showsPicture_) return;
  if (isPlaying_) {
    setPlaying(false);
    services_.player->pause();
    return;
  }
  ExportTrimModel& trim = export_->trim();
  const std::int64_t playhead = trim.playheadIndex();
  const std::int64_t first = trim.startIndex();
  const std::int64_t end = trim.endIndex();
  // From the last kept frame or from outside the stretch, playback starts over at its start.
  const std::int64_t from = playhead < first || playhead >= end - 1 ? first : playhead;
  trim.setPlayheadIndex(from);
  // Set before the player starts, because handleEvent() ignores times told while this is false.
  setPlaying(true);
  services_.player->play(trim.frames().boundary(from), trim.frames().boundary(end));
}

void ExportWindowModel::start() {
  if (!export_ || !export_->canStart()) return;
  pauseForEdit();
  export_->start();
}

void ExportWindowModel::cancel() {
  if (export_) export_->cancel();
}

void ExportWindowModel::chooseAgain() {
  setFailed(revealFailed_, false);
  setFailed(shareFailed_, false);
  if (export_) export_->chooseAgain();
}

void ExportWindowModel::reveal() {
  const ExportedFile* file = exportedFile();
  if (!file) return;
  setFailed(revealFailed_, false);
  services_.revealer->reveal(file->url, failureWhileShown(&ExportWindowModel::revealFailed_));
}

void ExportWindowModel::share() {
  const ExportedFile* file = exportedFile();
  if (!file) return;
  setFailed(shareFailed_, false);
  services_.sharer->share(file->url, failureWhileShown(&ExportWindowModel::shareFailed_));
}

// Makes the callback that raises one of the two failure flags, chosen by member pointer. Call it
// only while a finished file is shown, as its URL is read at once. A late failure counts only if
// the same export is still open and shows the same file.
std::function<void()> ExportWindowModel::failureWhileShown(bool ExportWindowModel::*failed) {
  const ExportedFile* file = exportedFile();
  return [weak = weak_from_this(), shown = std::weak_ptr(export_), url = file->url, failed] {
    const std::shared_ptr<ExportWindowModel> self = weak.lock();
    // The null check on export_ is needed: with no export open and the old one gone, both sides
    // would be null and compare equal.
    if (!self || !self->export_ || self->export_ != shown.lock()) return;
    const ExportedFile* current = self->exportedFile();
    if (current && current->url == url) self->setFailed((*self).*failed, true);
  };
}

// True means the key was used. Confirm follows the phase: it closes a finished export, returns a
// failed one to the choices and otherwise starts, but gives false while an export runs or the save
// question is open.
bool ExportWindowModel::handle(ExportWindowKey key) {
  switch (key) {
    case ExportWindowKey::escape:
      if (isExporting()) {
        export_->cancel();
      } else {
        done();
      }
      return true;
    case ExportWindowKey::confirm: {
      if (!export_) return false;
      const ExportPhase& phase = export_->phase();
      if (phase.file()) {
        // Lets go of the export that `phase` refers into, so `phase` must not be read afterwards.
        done();
        return true;
      }
      if (std::holds_alternative<ExportPhase::Failed>(phase.value)) {
        chooseAgain();
        return true;
      }
      if (!export_->canStart()) return false;
      start();
      return true;
    }
    case ExportWindowKey::playPause:
      if (!export_ || !showsPicture_) return false;
      togglePlayback();
      return true;
  }
  return false;
}

void ExportWindowModel::done() {
  closeContent();
  ++openingNumber_;
  setFileURL(std::nullopt);
  setPhase(ExportWindowPhase::empty());
  // Told last, when the window model is already empty, so the listener may open another recording
  // at once.
  if (onDone) onDone();
}

bool ExportWindowModel::cancelForQuit(double seconds) const {
  std::vector<ExportJob> jobs;
  // Exports left behind by closed content count too; together with the running one they share a
  // single deadline.
  for (const auto& [identifier, job] : leaving_) jobs.push_back(job);
  if (isExporting() && export_->job()) jobs.push_back(*export_->job());
  return ExportModel::cancel(jobs, seconds);
}

Task<void> ExportWindowModel::stopExport() {
  // Its own shared pointer keeps the model alive across the wait, even if the window moves on to
  // another recording.
  const std::shared_ptr<ExportModel> model = export_;
  if (!model) co_return;
  if (model->phase().isExporting()) model->cancel();
  co_await model->settled();
}

void ExportWindowModel::handleEvent(const ExportPlaybackEvent& event) {
  if (const auto* time = std::get_if<ExportPlaybackEvent::Time>(&event.event)) {
    if (!isPlaying_ || !export_) return;
    ExportTrimModel& trim = export_->trim();
    const std::int64_t shown = trim.frames().indexShowingAt(time->time);
    // Keeps the playhead on a kept picture: for a stretch from 3 to 10, a time that shows cut
    // point 10 gives 9.
    trim.setPlayheadIndex(std::min(std::max(shown, trim.startIndex()), trim.endIndex() - 1));
  } else if (const auto* playing = std::get_if<ExportPlaybackEvent::Playing>(&event.event)) {
    if (!playing->isPlaying && isPlaying_) playedOut();
  } else {
    setPlaying(false);
    setShowsPicture(false);
  }
}

// Our own pauses clear `isPlaying` before they reach the player, so a stop it tells of while playing is the
// play reaching the stretch's end (or the player giving up, which `failed` then tells). The last time it
// told comes a picture or two before that end: the playhead is put on the stretch's last picture, from
// where Play starts over.
void ExportWindowModel::playedOut() {
  setPlaying(false);
  ExportTrimModel& trim = export_->trim();
  trim.setPlayheadIndex(trim.endIndex() - 1);
  showPlayheadFrame();
}

// Leaves the opening number alone, so each caller raises it right afterwards. The export is
// abandoned before it is dropped, because dropping the model alone would not stop its job.
void ExportWindowModel::closeContent() {
  if (opening_) opening_->cancel();
  opening_.reset();
  if (export_) {
    if (const std::optional<ExportJob> job = export_->abandon()) {
      const Uuid identifier = Uuid::random();
      // The job stays listed under a fresh identifier until its outcome arrives, and the task
      // below then removes just that entry.
      leaving_.emplace(identifier, *job);
      spawn(main_, [weak = weak_from_this(), job = *job, identifier]() -> Task<void> {
        co_await job.outcome();
        if (const auto self = weak.lock()) self->leaving_.erase(identifier);
      });
    }
    services_.player->unload();
  }
  setExport(nullptr);
  setPlaying(false);
  setFailed(revealFailed_, false);
  setFailed(shareFailed_, false);
}

void ExportWindowModel::pauseForEdit() {
  if (!isPlaying_) return;
  setPlaying(false);
  services_.player->pause();
}

void ExportWindowModel::showPlayheadFrame() {
  if (!export_) return;
  const ExportTrimModel& trim = export_->trim();
  services_.player->show(trim.frames().boundary(trim.playheadIndex()));
}

// Like the setters below, stores first and notifies afterwards, so observers read the new value;
// an equal value notifies nobody.
void ExportWindowModel::setPhase(ExportWindowPhase phase) {
  if (phase_ == phase) return;
  phase_ = std::move(phase);
  observers_.notify();
}

void ExportWindowModel::setExport(std::shared_ptr<ExportModel> model) {
  // Compares the pointers, so a new model for the same recording still counts as a change.
  if (export_ == model) return;
  export_ = std::move(model);
  observers_.notify();
}

void ExportWindowModel::setFileURL(std::optional<std::filesystem::path> file) {
  if (fileURL_ == file) return;
  fileURL_ = std::move(file);
  observers_.notify();
}

void ExportWindowModel::setPlaying(bool playing) {
  if (isPlaying_ == playing) return;
  isPlaying_ = playing;
  observers_.notify();
}

void ExportWindowModel::setShowsPicture(bool shows) {
  if (showsPicture_ == shows) return;
  showsPicture_ = shows;
  observers_.notify();
}

// Takes the flag by reference, so that one setter serves both the reveal and the share failure.
void ExportWindowModel::setFailed(bool& field, bool failed) {
  if (field == failed) return;
  field = failed;
  observers_.notify();
}

}  // namespace quorvel
