#pragma once
// The General pane of the settings: opening at login, the welcome window again, and the version.
// Opening at login is not stored here: the desktop's record is the only one, read again at every
// refresh, so a change made with the desktop's own tool shows when the person comes back.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ProductUI/Models/Observation/Observed.h"
#include "ProductUI/Models/Settings/AppVersion.h"
#include "ProductUI/Models/Settings/LoginItemControlling.h"
#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel {

class GeneralSettingsModel final {
 public:
  // Nothing is asked of the login item until the first refresh.
  GeneralSettingsModel(std::string productName, AppVersion version, std::shared_ptr<LoginItemControlling> loginItem,
                       std::function<void()> showWelcome);

  const std::string& productName() const { return productName_; }
  const AppVersion& version() const { return version_; }
  // None until the first refresh.
  Observed<std::optional<LoginItemStatus>>& login() { return login_; }
  // Why the last request failed.
  Observed<std::optional<LoginItemError>>& loginProblem() { return loginProblem_; }

  bool opensAtLogin() const;
  bool canChangeLogin() const { return login_.get().has_value(); }
  bool loginNeedsApproval() const;
  // The note under the toggle: the approval text first, else the failure; none without either.
  std::optional<LocalizedText> loginNote() const;

  // Reads the status again; a wait for approval is forgotten once the desktop reports on or off.
  void refresh();
  // Asks the desktop; the request for the state shown goes out again only to retry a failed one.
  // Nothing happens before the first refresh.
  void setOpensAtLogin(bool on);
  void showWelcomeAgain();

 private:
  void readStatus();

  const std::string productName_;
  const AppVersion version_;
  const std::shared_ptr<LoginItemControlling> loginItem_;
  const std::function<void()> showWelcome_;
  Observed<std::optional<LoginItemStatus>> login_;
  Observed<std::optional<LoginItemError>> loginProblem_;
};

}  // namespace quorvel
