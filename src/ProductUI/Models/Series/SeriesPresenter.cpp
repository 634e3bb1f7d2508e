/*
 * Compares the indicator and notice derived from the controller's state with the last ones handed
 * over, and calls a callback only for the one that differs. Changes pass from the observer through
 * schedule() to a step() queued on the main executor, while start() takes the first step at once.
 */
#include "ProductUI/Models/Series/SeriesPresenter.h"

#include <utility>

namespace quorvel {

std::shared_ptr<SeriesPresenter> SeriesPresenter::make(Executor& mainExecutor,
                                                       std::shared_ptr<SeriesControlling> controller,
                                                       ShowIndicator showIndicator, ShowNotice showNotice) {
  return std::shared_ptr<SeriesPresenter>(
      new SeriesPresenter(mainExecutor, std::move(controller), std::move(showIndicator), std::move(showNotice)));
}

SeriesPresenter::SeriesPresenter(Executor& mainExecutor, std::shared_ptr<SeriesControlling> controller,
                                 ShowIndicator showIndicator, ShowNotice showNotice)
    : main_(mainExecutor),
      controller_(std::move(controller)),
      showIndicator_(std::move(showIndicator)),
      showNotice_(std::move(showNotice)) {}

void SeriesPresenter::start() {
  if (isFollowing_) return;
  isFollowing_ = true;
  following_ = controller_->observe([this] { schedule(); });
  step();
}

void SeriesPresenter::stop() {
  isFollowing_ = false;
  following_.reset();
}

void SeriesPresenter::schedule() {
  // Several changes before the queued step share it: three in a row lead to one step, which reads
  // the latest state.
  if (stepScheduled_) return;
  stepScheduled_ = true;
  main_.enqueue([weak = weak_from_this()] {
    const auto presenter = weak.lock();
    if (!presenter) return;
    // Cleared before the step, so that a change made during it can queue another.
    presenter->stepScheduled_ = false;
    presenter->step();
  });
}

void SeriesPresenter::step() {
  // A step queued before stop() may still run afterwards and must show nothing.
  if (!isFollowing_) return;
  const SeriesState& state = controller_->state();
  const std::optional<SeriesIndicator> indicator = SeriesIndicator::from(state);
  const std::optional<SeriesNotice> notice = SeriesNotice::from(state);
  // Both values were taken from the state before either callback runs, so they belong to the same
  // moment.
  if (indicator != indicator_) {
    indicator_ = indicator;
    showIndicator_(indicator_);
  }
  if (notice != notice_) {
    notice_ = notice;
    showNotice_(notice_);
  }
}

}  // namespace quorvel
