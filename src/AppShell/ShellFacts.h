#pragma once
// What the help and welcome pages show of this person's setup, read anew each time they ask: the
// shortcuts in force and the two library folders.
#include <string>

#include "ProductUI/Models/Settings/ShellFolders.h"
#include "ProductUI/Models/Settings/ShellShortcuts.h"

namespace quorvel {

class CaptureBarModel;
class KeyLabelling;
class LibrarySettingsModel;
class SearchShortcutModel;

// A shortcut whose registration is refused is shown as none.
ShellShortcuts shellShortcuts(const CaptureBarModel& bar, SearchShortcutModel& search, const KeyLabelling& labels);
// The home folder written "~".
ShellFolders shellFolders(const LibrarySettingsModel& library, const std::string& home);

}  // namespace quorvel
