/*
 * Assembles the capture, recording and library groups, then makes the shell's small models from
 * them. The recording group is built from the finished capture group. Settings and
 * screen-recording access come from the capture group, so the welcome works with the same objects
 * as the capture features.
 */
#include "ProductServices/Composition/LiveServices.h"

#include <utility>

#include "ProductServices/Permissions/LiveMicrophoneAccess.h"
#include "ProductServices/Permissions/LiveScreenRecordingAccess.h"
#include "ProductServices/Session/LiveLoginItem.h"
#include "ProductUI/Widgets/Help/BundledAcknowledgements.h"
#include "QuorvelCore/Settings/ShellSettings.h"

namespace quorvel {

// `identity` and `storage` are copied because later initialisers need them again; `connection`
// goes to the capture group alone and can be moved. `recording(capture)` reads the member, so
// `capture` must stay declared before `recording`.
LiveServices::LiveServices(ProductIdentity identity, std::shared_ptr<X11Connection> connection, double pixelScale,
                           std::shared_ptr<SettingsStorage> storage, Executor& main)
    : identity(identity),
      capture(identity, std::move(connection), pixelScale, storage, main),
      recording(capture),
      library(identity, LibraryEnvironment::live(identity, storage)) {}

std::shared_ptr<OnboardingModel> LiveServices::makeOnboardingModel(Executor& main,
                                                                   OnboardingModel::ReadShortcuts shortcuts,
                                                                   OnboardingModel::ReadFolders folders) const {
  // The microphone access is new at each call, while the screen-recording access is the shared
  // one. The shell settings are a fresh view over the shared store.
  return OnboardingModel::make(main, identity.name, capture.screenRecordingAccess,
                               std::make_shared<LiveMicrophoneAccess>(), ShellSettings(capture.storage),
                               std::move(shortcuts), std::move(folders));
}

std::shared_ptr<HelpModel> LiveServices::makeHelpModel(Executor& main, HelpModel::ReadShortcuts shortcuts,
                                                       HelpModel::ReadFolders folders,
                                                       std::optional<std::int64_t> seriesHours) const {
  // The acknowledgements are passed as a function, so this call does not load them.
  return HelpModel::make(main, identity.name, std::move(shortcuts), std::move(folders), &bundledAcknowledgements,
                         seriesHours);
}

AppVersion LiveServices::appVersion() { return AppVersion::fromInfo(ProductIdentity::infoDictionary()); }

std::shared_ptr<GeneralSettingsModel> LiveServices::makeGeneralSettingsModel(std::function<void()> showWelcome) const {
  // The login entry is tied to the executable running now, whose path is looked up at each call.
  return std::make_shared<GeneralSettingsModel>(
      identity.name, appVersion(), std::make_shared<LiveLoginItem>(identity, LiveLoginItem::runningExecutable()),
      std::move(showWelcome));
}

std::shared_ptr<AboutSettingsModel> LiveServices::makeAboutSettingsModel(Executor& main) const {
  return AboutSettingsModel::make(main, identity.name, &bundledAcknowledgements);
}

}  // namespace quorvel
