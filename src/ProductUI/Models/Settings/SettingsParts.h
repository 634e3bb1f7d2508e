#pragma once
// What the settings window's panes show: the long-lived models, made once per run, and the selected
// pane, which therefore survives closing and reopening the window.
#include <memory>
#include <string>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"
#include "ProductUI/Models/Observation/Observed.h"
#include "ProductUI/Models/Search/SearchShortcutModel.h"
#include "ProductUI/Models/Settings/AboutSettingsModel.h"
#include "ProductUI/Models/Settings/GeneralSettingsModel.h"
#include "ProductUI/Models/Settings/LibrarySettingsModel.h"
#include "ProductUI/Models/Settings/SettingsPane.h"

namespace quorvel {

struct SettingsParts {
  std::shared_ptr<GeneralSettingsModel> general;
  std::shared_ptr<CaptureSettingsModel> capture;
  std::shared_ptr<CaptureBarModel> bar;
  std::shared_ptr<SearchShortcutModel> search;
  std::shared_ptr<LibrarySettingsModel> library;
  std::shared_ptr<AboutSettingsModel> about;
  // The home folder, which the library's folder paths show as "~".
  std::string home;
  // General at the start of a run.
  std::shared_ptr<Observed<SettingsPane>> selection = std::make_shared<Observed<SettingsPane>>(SettingsPane::general);
};

}  // namespace quorvel
