#pragma once
// The panes of the settings window, in the order of its tabs.
namespace quorvel {

enum class SettingsPane { general, shortcuts, screenshots, recording, library, about };

}  // namespace quorvel
