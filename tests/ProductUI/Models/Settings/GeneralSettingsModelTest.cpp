// The General pane's model over an in-memory login item: the state before the first read, approval
// pending, refused requests and retries, a desktop that ignores a request, and the welcome action.
#include "ProductUI/Models/Settings/GeneralSettingsModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Doubles/FakeLoginItem.h"
#include "ProductUI/Models/Settings/ShellTexts.h"

namespace quorvel {
namespace {

const std::string product = "Quorvel";
using Status = LoginItemStatus;

// Each case arranges the fake login item, acts on the model, and compares what the pane would show
// with the requests that reached the item. The toggle follows the status read back after a request
// and not the value asked for, so a request that the desktop ignores leaves the toggle where the
// desktop has it.
TEST(GeneralSettingsModel, LoginToggleFollowsTheDesktop) {
  struct Case {
    std::string name;
    std::function<void(FakeLoginItem&)> arrange;
    // Gets the item as well, so a case can change the desktop's answers between two requests.
    std::function<void(GeneralSettingsModel&, FakeLoginItem&)> act;
    // Empty means that no status has been read yet, which differs from off: the toggle shows off
    // in both, but can be changed only once there is a status.
    std::optional<Status> login;
    bool opensAtLogin;
    std::optional<LocalizedText> note;
    // Counts the requests sent, including those that the item refused.
    int registers;
    int unregisters;
  };
  const auto approval = L10n::Shell::settingsLoginNeedsApproval(product);
  const auto failed5 = L10n::Shell::settingsLoginFailed(LoginItemError::failed(5), product);
  const auto nothing = [](FakeLoginItem&) {};
  const std::vector<Case> cases{
      {"before the first read the toggle is off and does nothing", nothing,
       [](GeneralSettingsModel& model, FakeLoginItem&) { model.setOpensAtLogin(true); }, std::nullopt, false,
       std::nullopt, 0, 0},
      {"turning on", nothing,
       [](GeneralSettingsModel& model, FakeLoginItem&) {
         // Without this first read the request would be dropped, as the case above shows.
         model.refresh();
         model.setOpensAtLogin(true);
       },
       Status::on, true, std::nullopt, 1, 0},
      {"waiting for approval shows on with the note, and off unregisters",
       [](FakeLoginItem& item) { item.setStatus(Status::needsApproval); },
       [](GeneralSettingsModel& model, FakeLoginItem&) {
         model.refresh();
         // The toggle already shows on while approval is pending, so turning it off is a real
         // change and sends one unregister. On failure, ASSERT leaves only this lambda, and the
         // checks after act still run.
         ASSERT_TRUE(model.opensAtLogin());
         ASSERT_EQ(model.loginNote(), L10n::Shell::settingsLoginNeedsApproval(product));
         model.setOpensAtLogin(false);
       },
       Status::off, false, std::nullopt, 0, 1},
      {"a request waiting for approval while the status stays off",
       [](FakeLoginItem& item) { item.setRegisterFailure(LoginItemError::needsApproval()); },
       [](GeneralSettingsModel& model, FakeLoginItem&) {
         model.refresh();
         // The item refuses with needsApproval and its status stays off. The toggle therefore
         // stays off too, and the note alone tells that the request is waiting.
         model.setOpensAtLogin(true);
       },
       Status::off, false, approval, 1, 0},
      {"the next refresh reading off drops the approval note",
       [](FakeLoginItem& item) { item.setRegisterFailure(LoginItemError::needsApproval()); },
       [](GeneralSettingsModel& model, FakeLoginItem&) {
         model.refresh();
         model.setOpensAtLogin(true);
         // This read finds plain off with no approval pending, so the note from the refused
         // request no longer applies.
         model.refresh();
       },
       Status::off, false, std::nullopt, 1, 0},
      {"a failure survives a refresh", [](FakeLoginItem& item) { item.setRegisterFailure(LoginItemError::failed(5)); },
       [](GeneralSettingsModel& model, FakeLoginItem&) {
         model.refresh();
         model.setOpensAtLogin(true);
         // Unlike the approval note, a failure tells how the last request went, and reading the
         // status again doesn't settle that. Only another request clears it.
         model.refresh();
       },
       Status::off, false, failed5, 1, 0},
      {"the next request clears a failure before it asks",
       [](FakeLoginItem& item) { item.setRegisterFailure(LoginItemError::failed(5)); },
       [](GeneralSettingsModel& model, FakeLoginItem& item) {
         model.refresh();
         model.setOpensAtLogin(true);
         item.setRegisterFailure(std::nullopt);
         // The toggle still shows off after the failure, so this sends a second register. It
         // succeeds, and the old failure must not remain as a note beside a toggle that is on.
         model.setOpensAtLogin(true);
       },
       Status::on, true, std::nullopt, 2, 0},
      {"a refused request is sent again for the state shown",
       [](FakeLoginItem& item) { item.setRegisterFailure(LoginItemError::notSigned()); },
       [](GeneralSettingsModel& model, FakeLoginItem& item) {
         model.refresh();
         model.setOpensAtLogin(true);
         item.setUnregisterFailure(LoginItemError::failed(5));
         // The toggle is already off, yet the request goes out because the refused one left a
         // problem standing. Unregistering fails as well, and its failure 5 replaces the notSigned
         // one.
         model.setOpensAtLogin(false);
       },
       Status::off, false, failed5, 1, 1},
      {"the state already shown without a problem asks nothing",
       [](FakeLoginItem& item) { item.setStatus(Status::on); },
       [](GeneralSettingsModel& model, FakeLoginItem&) {
         model.refresh();
         // The counterpart of the case above: with no problem standing, asking for the state
         // already shown sends nothing.
         model.setOpensAtLogin(true);
       },
       Status::on, true, std::nullopt, 0, 0},
      {"turning off while the desktop keeps the entry on",
       [](FakeLoginItem& item) {
         item.setStatus(Status::on);
         // Keeps the status on after an unregister, like a desktop that ignores the request. The
         // model reads the status again, shows on, and notes no problem, since the call itself did
         // not fail.
         item.setStatusAfterUnregister(Status::on);
       },
       [](GeneralSettingsModel& model, FakeLoginItem&) {
         model.refresh();
         model.setOpensAtLogin(false);
       },
       Status::on, true, std::nullopt, 0, 1},
      {"a change made with the desktop's own tool shows at the next refresh", nothing,
       [](GeneralSettingsModel& model, FakeLoginItem& item) {
         model.refresh();
         item.setStatus(Status::on);
         // The entry was changed behind the model's back, so only another read can show it, and no
         // request is sent.
         model.refresh();
       },
       Status::on, true, std::nullopt, 0, 0},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    auto item = std::make_shared<FakeLoginItem>();
    each.arrange(*item);
    // The last argument is the welcome action, left empty because no case here runs it.
    GeneralSettingsModel model(product, AppVersion{"1.5.0", std::nullopt}, item, {});
    each.act(model, *item);
    EXPECT_EQ(model.login().get(), each.login);
    // The toggle can be changed exactly when a status has been read, whatever that status is.
    EXPECT_EQ(model.canChangeLogin(), each.login.has_value());
    EXPECT_EQ(model.opensAtLogin(), each.opensAtLogin);
    EXPECT_EQ(model.loginNote(), each.note);
    EXPECT_EQ(item->registerCalls(), each.registers);
    EXPECT_EQ(item->unregisterCalls(), each.unregisters);
  }
}

TEST(GeneralSettingsModel, ObserversHearOnlyChangesAndTheWelcomeActionRuns) {
  auto item = std::make_shared<FakeLoginItem>();
  int welcomes = 0;
  GeneralSettingsModel model(product, AppVersion{}, item, [&welcomes] { ++welcomes; });
  int loginChanges = 0;
  int problemChanges = 0;
  const auto loginToken = model.login().observe([&loginChanges] { ++loginChanges; });
  const auto problemToken = model.loginProblem().observe([&problemChanges] { ++problemChanges; });

  model.refresh();
  // Reads the same status again, which must not be told: loginChanges stays at 1 from the first
  // read.
  model.refresh();
  EXPECT_EQ(loginChanges, 1);
  // The status changes and is told once. The problem is empty before and after the request, so
  // clearing it must not count as a change.
  model.setOpensAtLogin(true);
  EXPECT_EQ(loginChanges, 2);
  EXPECT_EQ(problemChanges, 0);

  model.showWelcomeAgain();
  EXPECT_EQ(welcomes, 1);
}

}  // namespace
}  // namespace quorvel
