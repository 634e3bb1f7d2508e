/*
 * Keeps the last status read and the last request's error as observed values, and derives the
 * toggle, the approval hint and the note from them. A request clears the old error, asks the
 * desktop, keeps any new error and then reads the status again, so the toggle shows the desktop's
 * record and not the wish.
 */
#include "ProductUI/Models/Settings/GeneralSettingsModel.h"

#include <utility>

#include "ProductUI/Models/Settings/ShellTexts.h"

namespace quorvel {

GeneralSettingsModel::GeneralSettingsModel(std::string productName, AppVersion version,
                                           std::shared_ptr<LoginItemControlling> loginItem,
                                           std::function<void()> showWelcome)
    : productName_(std::move(productName)),
      version_(std::move(version)),
      loginItem_(std::move(loginItem)),
      showWelcome_(std::move(showWelcome)) {}

bool GeneralSettingsModel::opensAtLogin() const {
  return login_.get() == LoginItemStatus::on || login_.get() == LoginItemStatus::needsApproval;
}

bool GeneralSettingsModel::loginNeedsApproval() const {
  return login_.get() == LoginItemStatus::needsApproval || loginProblem_.get() == LoginItemError::needsApproval();
}

std::optional<LocalizedText> GeneralSettingsModel::loginNote() const {
  if (loginNeedsApproval()) return L10n::Shell::settingsLoginNeedsApproval(productName_);
  if (const auto& problem = loginProblem_.get()) return L10n::Shell::settingsLoginFailed(*problem, productName_);
  return std::nullopt;
}

void GeneralSettingsModel::readStatus() { login_.set(loginItem_->status()); }

void GeneralSettingsModel::refresh() {
  readStatus();
  // Only the approval error is dropped here; a failed or unsigned one stays until the next
  // request.
  if (login_.get() != LoginItemStatus::needsApproval && loginProblem_.get() == LoginItemError::needsApproval()) {
    loginProblem_.set(std::nullopt);
  }
}

void GeneralSettingsModel::setOpensAtLogin(bool on) {
  if (!login_.get()) return;
  // While approval is awaited the toggle counts as on, so turning it off still unregisters the
  // item.
  if (on == opensAtLogin() && !loginProblem_.get()) return;
  loginProblem_.set(std::nullopt);
  const auto done = on ? loginItem_->registerItem() : loginItem_->unregisterItem();
  if (!done) loginProblem_.set(done.error());
  readStatus();
}

void GeneralSettingsModel::showWelcomeAgain() {
  if (showWelcome_) showWelcome_();
}

}  // namespace quorvel
