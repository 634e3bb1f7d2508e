#pragma once
// Opening at login in memory: a status, the statuses a successful request leaves, a failure chosen per
// request, and how often each request was made. Safe to call from any thread.
#include <mutex>
#include <optional>

#include "ProductUI/Models/Settings/LoginItemControlling.h"

namespace quorvel {

class FakeLoginItem final : public LoginItemControlling {
 public:
  explicit FakeLoginItem(LoginItemStatus status = LoginItemStatus::off);

  LoginItemStatus status() const override;
  // Without a failure: the status becomes the one set for a successful request.
  Expected<void, LoginItemError> registerItem() override;
  Expected<void, LoginItemError> unregisterItem() override;

  // What the desktop reports now, as if changed by its own tool.
  void setStatus(LoginItemStatus status);
  // The statuses a successful request leaves: on and off unless set.
  void setStatusAfterRegister(LoginItemStatus status);
  void setStatusAfterUnregister(LoginItemStatus status);
  // None lets the request succeed; a failure changes no status.
  void setRegisterFailure(std::optional<LoginItemError> failure);
  void setUnregisterFailure(std::optional<LoginItemError> failure);

  int registerCalls() const;
  int unregisterCalls() const;

 private:
  mutable std::mutex lock_;
  LoginItemStatus status_;
  LoginItemStatus afterRegister_ = LoginItemStatus::on;
  LoginItemStatus afterUnregister_ = LoginItemStatus::off;
  std::optional<LoginItemError> registerFailure_;
  std::optional<LoginItemError> unregisterFailure_;
  int registerCalls_ = 0;
  int unregisterCalls_ = 0;
};

}  // namespace quorvel
