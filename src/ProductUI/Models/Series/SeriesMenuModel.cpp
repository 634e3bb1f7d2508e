/*
 * Passes a controller's changes on only when the answer of canStop() flips, by comparing it with
 * the last one in couldStop_. follow() takes that answer afresh from the new controller and
 * notifies even if it is the same.
 */
#include "ProductUI/Models/Series/SeriesMenuModel.h"

#include <utility>
#include <variant>

namespace quorvel {

void SeriesMenuModel::follow(std::shared_ptr<SeriesControlling> controller) {
  if (controller == controller_) return;
  following_.reset();
  controller_ = std::move(controller);
  if (controller_) following_ = controller_->observe([this] { controllerChanged(); });
  couldStop_ = canStop();
  observers_.notify();
}

bool SeriesMenuModel::canStop() const {
  return controller_ && std::holds_alternative<SeriesState::Running>(controller_->state().value);
}

void SeriesMenuModel::stop() {
  if (canStop()) controller_->stop();
}

void SeriesMenuModel::controllerChanged() {
  const bool can = canStop();
  if (can == couldStop_) return;
  couldStop_ = can;
  observers_.notify();
}

}  // namespace quorvel
