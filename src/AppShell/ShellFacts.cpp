/*
 * Gathers the shortcuts and folders that the help and welcome pages show, reading the models at
 * each call and keeping nothing.
 */
#include "AppShell/ShellFacts.h"

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "ProductUI/Models/Search/SearchShortcutModel.h"
#include "ProductUI/Models/Settings/LibrarySettingsModel.h"
#include "VideoEngine/VideoFiles.h"

namespace quorvel {

ShellShortcuts shellShortcuts(const CaptureBarModel& bar, SearchShortcutModel& search, const KeyLabelling& labels) {
  ShellShortcuts shortcuts;
  // Left unset while registration is refused, so the page gets no shortcut rather than one that
  // does nothing when pressed.
  if (!bar.shortcutError()) shortcuts.capture = ShortcutKeys(bar.shortcut(), bar.shortcut().keyName(labels));
  if (!search.shortcutError().get()) shortcuts.search = ShortcutKeys(search.shortcut().get(), search.keyName());
  return shortcuts;
}

ShellFolders shellFolders(const LibrarySettingsModel& library, const std::string& home) {
  return {.pictures = library.path(LibraryFolder::pictures, home),
          .recordings = library.path(LibraryFolder::movies, home) + '/' + std::string(VideoFiles::folderName)};
}

}  // namespace quorvel
