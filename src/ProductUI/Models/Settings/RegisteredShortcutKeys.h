#pragma once
// The capture bar's and the search panel's shortcuts as key caps, absent while not registered.
#include <optional>

#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"
#include "ProductUI/Models/Search/SearchShortcutModel.h"
#include "ProductUI/Models/Settings/ShortcutKeys.h"

namespace quorvel {

std::optional<ShortcutKeys> registeredShortcutKeys(const CaptureSettingsModel& model);
std::optional<ShortcutKeys> registeredShortcutKeys(SearchShortcutModel& model);

}  // namespace quorvel
