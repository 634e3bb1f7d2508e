/*
 * Keeps the status, the planned results and the counters behind one lock, so each request counts
 * itself, checks its failure and changes the status in one step. The setters for failures and
 * later statuses only plan the next requests; `setStatus` alone changes the present status
 * directly.
 */
#include "ProductUI/Models/Doubles/FakeLoginItem.h"

namespace quorvel {

FakeLoginItem::FakeLoginItem(LoginItemStatus status) : status_(status) {}

LoginItemStatus FakeLoginItem::status() const {
  std::lock_guard guard(lock_);
  return status_;
}

Expected<void, LoginItemError> FakeLoginItem::registerItem() {
  std::lock_guard guard(lock_);
  ++registerCalls_;
  // Counted before this check, so failed requests are in the count too. The failure stays set and
  // meets later requests until it is replaced or cleared.
  if (registerFailure_) return unexpected(*registerFailure_);
  status_ = afterRegister_;
  return {};
}

Expected<void, LoginItemError> FakeLoginItem::unregisterItem() {
  std::lock_guard guard(lock_);
  ++unregisterCalls_;
  if (unregisterFailure_) return unexpected(*unregisterFailure_);
  // Follows the plan whatever the status was before, so unregistering an item that is already off
  // succeeds as well.
  status_ = afterUnregister_;
  return {};
}

void FakeLoginItem::setStatus(LoginItemStatus status) {
  std::lock_guard guard(lock_);
  status_ = status;
}

void FakeLoginItem::setStatusAfterRegister(LoginItemStatus status) {
  std::lock_guard guard(lock_);
  afterRegister_ = status;
}

void FakeLoginItem::setStatusAfterUnregister(LoginItemStatus status) {
  std::lock_guard guard(lock_);
  afterUnregister_ = status;
}

void FakeLoginItem::setRegisterFailure(std::optional<LoginItemError> failure) {
  std::lock_guard guard(lock_);
  registerFailure_ = failure;
}

void FakeLoginItem::setUnregisterFailure(std::optional<LoginItemError> failure) {
  std::lock_guard guard(lock_);
  unregisterFailure_ = failure;
}

int FakeLoginItem::registerCalls() const {
  std::lock_guard guard(lock_);
  return registerCalls_;
}

int FakeLoginItem::unregisterCalls() const {
  std::lock_guard guard(lock_);
  return unregisterCalls_;
}

}  // namespace quorvel
