#pragma once
// The root of the application's live composition: the capture group, the recording group and the
// library group, made once at start-up over the one X connection and the one settings store. Making it
// opens, creates or deletes no file, starts no task, builds no recorder, registers no shortcut and asks
// for no permission; every read of `series()` makes a new series group. A plain value: copies share
// every service. It also makes the shell's small models, a new one at each call, for the caller to keep.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ProductServices/Composition/CaptureServices.h"
#include "ProductServices/Composition/LibraryServices.h"
#include "ProductServices/Composition/RecordingServices.h"
#include "ProductServices/Composition/SeriesServices.h"
#include "ProductUI/Models/Help/HelpModel.h"
#include "ProductUI/Models/Settings/AboutSettingsModel.h"
#include "ProductUI/Models/Settings/AppVersion.h"
#include "ProductUI/Models/Settings/GeneralSettingsModel.h"
#include "ProductUI/Models/Welcome/OnboardingModel.h"

namespace quorvel {

struct LiveServices {
  LiveServices(ProductIdentity identity, std::shared_ptr<X11Connection> connection, double pixelScale,
               std::shared_ptr<SettingsStorage> storage, Executor& main);

  ProductIdentity identity;
  CaptureServices capture;
  RecordingServices recording;
  LibraryServices library;

  SeriesServices series() const { return SeriesServices(capture); }

  // The welcome over the settings store, asking the capture group's screen-recording access and the
  // live microphone; the readers give the shortcuts and folders in force at each look.
  std::shared_ptr<OnboardingModel> makeOnboardingModel(Executor& main, OnboardingModel::ReadShortcuts shortcuts,
                                                       OnboardingModel::ReadFolders folders) const;
  // The help pages with the program's acknowledgements and the longest series in hours, when given.
  std::shared_ptr<HelpModel> makeHelpModel(Executor& main, HelpModel::ReadShortcuts shortcuts,
                                           HelpModel::ReadFolders folders,
                                           std::optional<std::int64_t> seriesHours) const;
  // Read anew from the program's own description at each call.
  static AppVersion appVersion();
  // The General pane with the login entry of the running program.
  std::shared_ptr<GeneralSettingsModel> makeGeneralSettingsModel(std::function<void()> showWelcome) const;
  std::shared_ptr<AboutSettingsModel> makeAboutSettingsModel(Executor& main) const;
};

}  // namespace quorvel
