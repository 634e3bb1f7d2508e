#pragma once
// The panes of the settings window, in the order of its tabs.
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class SettingsPane { general, shortcuts, screenshots, recording, library, about };

inline constexpr auto settingsPaneRawValues = rawValueTable<SettingsPane>({
    {SettingsPane::general, "general"},
    {SettingsPane::shortcuts, "shortcuts"},
    {SettingsPane::screenshots, "screenshots"},
    {SettingsPane::recording, "recording"},
    {SettingsPane::library, "library"},
    {SettingsPane::about, "about"},
});
inline constexpr auto allSettingsPanes = settingsPaneRawValues.values();

constexpr std::string_view toString(SettingsPane pane) { return settingsPaneRawValues.raw(pane); }
// Compared exactly: "Recording" names no pane.
constexpr std::optional<SettingsPane> settingsPaneFromRawValue(std::string_view rawValue) {
  return settingsPaneRawValues.value(rawValue);
}

}  // namespace quorvel
