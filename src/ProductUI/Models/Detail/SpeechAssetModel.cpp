/*
 * Turns what the speech-asset services answer into the phase that an observer of phase() sees.
 * refresh() reads the current state, while a button press spawns install(), whose progress and
 * outcome are written to the same phase. isRequesting_ ties the two paths together: it is set
 * before install() is spawned and cleared only once the follow-up has finished, and in between
 * neither refresh() nor another press changes the phase. The running installation holds the model
 * strongly, its progress callback only weakly.
 */
#include "ProductUI/Models/Detail/SpeechAssetModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

// An installation that ends without an error can still leave the files absent; that counts as a
// failure without a code, so explains() is true and the button works again.
SpeechAssetPhase speechPhaseAfterInstalling(SpeechAssetState state) {
  switch (state) {
    case SpeechAssetState::notSupported:
      return SpeechAssetPhase::of(SpeechAssetPhase::Kind::notSupported);
    case SpeechAssetState::notInstalled:
      return SpeechAssetPhase::failed(0);
    case SpeechAssetState::downloading:
      return SpeechAssetPhase::installing(std::nullopt);
    case SpeechAssetState::installed:
      break;
  }
  return SpeechAssetPhase::of(SpeechAssetPhase::Kind::installed);
}

// A cancelled installation goes back to missing instead of failed, so no error is shown but a new
// attempt stays possible. Only the failed kind passes its code on.
SpeechAssetPhase speechPhaseAfterFailure(const UnderstandingError& error) {
  switch (error.kind) {
    case UnderstandingError::Kind::cancelled:
      return SpeechAssetPhase::of(SpeechAssetPhase::Kind::missing);
    case UnderstandingError::Kind::unreadable:
      return SpeechAssetPhase::failed(0);
    case UnderstandingError::Kind::failed:
      break;
  }
  return SpeechAssetPhase::failed(error.code);
}

}  // namespace

std::shared_ptr<SpeechAssetModel> SpeechAssetModel::make(Executor& mainExecutor,
                                                         std::shared_ptr<SpeechAssetReading> reading,
                                                         std::shared_ptr<SpeechAssetInstalling> assets,
                                                         std::optional<std::string> language,
                                                         AfterInstallation afterInstallation) {
  return std::shared_ptr<SpeechAssetModel>(new SpeechAssetModel(mainExecutor, std::move(reading), std::move(assets),
                                                                std::move(language), std::move(afterInstallation)));
}

// Members are initialised in declaration order, reading_ before assets_. The fallback therefore
// copies `assets` while it still holds the service; with the two declared the other way round,
// reading_ would take a moved-from, null pointer.
SpeechAssetModel::SpeechAssetModel(Executor& mainExecutor, std::shared_ptr<SpeechAssetReading> reading,
                                   std::shared_ptr<SpeechAssetInstalling> assets, std::optional<std::string> language,
                                   AfterInstallation afterInstallation)
    : main_(mainExecutor),
      language_(std::move(language)),
      reading_(reading ? std::move(reading) : assets),
      assets_(std::move(assets)),
      afterInstallation_(std::move(afterInstallation)) {}

bool SpeechAssetModel::explains() const {
  const SpeechAssetPhase::Kind kind = phase_.get().kind;
  return kind == SpeechAssetPhase::Kind::failed || kind == SpeechAssetPhase::Kind::missing;
}

// Also true while checking or installing, so it does not mean that an installation can be started;
// explains() tells that.
bool SpeechAssetModel::filesAreMissing() const {
  const SpeechAssetPhase::Kind kind = phase_.get().kind;
  return kind != SpeechAssetPhase::Kind::installed && kind != SpeechAssetPhase::Kind::notSupported;
}

Task<void> SpeechAssetModel::refresh() {
  const std::shared_ptr<SpeechAssetModel> self = shared_from_this();
  if (self->isRequesting_) co_return;
  Task<SpeechAssetState> asking = self->reading_->state(self->language_);
  const SpeechAssetState state = co_await std::move(asking);
  // Checked again because a press during the wait may have started an installation, whose phase
  // this older answer would overwrite.
  if (self->isRequesting_) co_return;
  switch (state) {
    case SpeechAssetState::notSupported:
      self->phase_.set(SpeechAssetPhase::of(SpeechAssetPhase::Kind::notSupported));
      break;
    case SpeechAssetState::notInstalled:
      // A shown failure stays, since the files are still absent after it and missing would wipe
      // out its code.
      if (self->phase_.get().kind != SpeechAssetPhase::Kind::failed)
        self->phase_.set(SpeechAssetPhase::of(SpeechAssetPhase::Kind::missing));
      break;
    case SpeechAssetState::downloading:
      self->phase_.set(SpeechAssetPhase::installing(std::nullopt));
      break;
    case SpeechAssetState::installed:
      self->phase_.set(SpeechAssetPhase::of(SpeechAssetPhase::Kind::installed));
      break;
  }
}

void SpeechAssetModel::explainedButtonPressed() {
  if (!explains() || isRequesting_) return;
  // Set before the spawn, so a second press is turned away even if install() has not run yet. The
  // installing phase is needed too: progressed() ignores reports in any other.
  isRequesting_ = true;
  phase_.set(SpeechAssetPhase::installing(0.0));
  spawn(main_, install(shared_from_this()));
}

Task<void> SpeechAssetModel::install(std::shared_ptr<SpeechAssetModel> self) {
  // The executor is captured apart from the model, so a late report can still be queued after the
  // model is gone; the executor must outlive the callback.
  Executor* main = &self->main_;
  std::weak_ptr<SpeechAssetModel> model = self;
  SpeechAssetInstalling::Progress progress = [main, model](double fraction) {
    main->enqueue([model, fraction] {
      if (const std::shared_ptr<SpeechAssetModel> alive = model.lock()) alive->progressed(fraction);
    });
  };
  Task<Expected<SpeechAssetState, UnderstandingError>> installing =
      self->assets_->install(self->language_, std::move(progress));
  const Expected<SpeechAssetState, UnderstandingError> outcome = co_await std::move(installing);
  // The outcome is set before the follow-up runs, so the follow-up sees it. A refresh() called
  // from there returns at once, as isRequesting_ is still true.
  self->phase_.set(outcome ? speechPhaseAfterInstalling(*outcome) : speechPhaseAfterFailure(outcome.error()));
  if (self->afterInstallation_) {
    Task<void> after = self->afterInstallation_();
    co_await std::move(after);
  }
  self->isRequesting_ = false;
}

void SpeechAssetModel::progressed(double fraction) {
  const SpeechAssetPhase& shown = phase_.get();
  if (!isRequesting_ || shown.kind != SpeechAssetPhase::Kind::installing || !std::isfinite(fraction)) return;
  const double raised = std::max(std::clamp(fraction, 0.0, 1.0), shown.fraction.value_or(0));
  phase_.set(SpeechAssetPhase::installing(raised));
}

}  // namespace quorvel
