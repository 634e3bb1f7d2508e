#pragma once
// The running application: the launch sequence, run on the first turn of the main loop; the commands
// between its windows; and the one quit request that the tray, the menus and the quit signals share.
// The live services and the joins are made over the composition root, and each window is assembled in
// its own file under Windows/, made the first time it is needed and kept until the process ends. The
// order in which objects are first needed decides when each is made.
#include <memory>

#include "AppShell/Services/ShellServices.h"
#include "AppShell/Windows/CaptureWindows.h"
#include "AppShell/Windows/HelpWindow.h"
#include "AppShell/Windows/LibraryWindow.h"
#include "AppShell/Windows/RecordingPresentation.h"
#include "AppShell/Windows/SearchPanelWindow.h"
#include "AppShell/Windows/SeriesPresentation.h"
#include "AppShell/Windows/SettingsWindow.h"
#include "AppShell/Windows/ShellExportWindow.h"
#include "AppShell/Windows/ShellMarkupEditor.h"
#include "AppShell/Windows/WelcomeWindow.h"
#include "ProductServices/Composition/QuitSource.h"
#include "ProductUI/Models/Settings/ShellFolders.h"
#include "ProductUI/Models/Settings/ShellShortcuts.h"

namespace quorvel {

class ApplicationKeys;
class ShellTray;

class Shell {
 public:
  using Start = ShellStart;

  explicit Shell(Start start);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Makes the live services when they are missing.
  LiveServices& getLiveServices() { return services_.getLiveServices(); }

  // Once: the recorder's lookups and the library following it, the capture bar and its shortcut, the shot
  // preview, the recording and series recoveries, the library, the tray.
  void launch();
  // Makes the library window when it is missing and brings it forward.
  void showLibraryWindow();
  // Makes the settings window and its models when missing and brings it forward on the pane last chosen.
  void showSettings();
  // Every way of quitting: runs the quit sequence and ends the loop now or once it is done. Only a quit
  // from the interface waits for the person over markup that could not be stored.
  void requestQuit(QuitSource source = QuitSource::interface);
  // While the application ends: the clipboard keeps its picture and the library stops.
  void applicationWillTerminate();
  // The last step before the application object goes: the windows, the panels and the tray.
  void closeWindows();

 private:
  // The launch's last step: what opens depends on why this run started.
  void launchWindows();
  void sweepLeftovers();
  // For the help and welcome pages, at each ask: the shortcuts in force, none for a refused one, and the
  // library folders with the home folder as "~".
  ShellShortcuts currentShellShortcuts();
  ShellFolders currentShellFolders();
  // The application's keys, which every window of ours carries: Settings and Quit, and the help's F1.
  ApplicationKeys& getApplicationKeys();

  ShellServices services_;
  ShellMarkupEditor editor_;
  ShellExportWindow exports_;
  CaptureWindows capture_;
  RecordingPresentation recording_;
  LibraryWindow library_;
  SeriesPresentation series_;
  SearchPanelWindow search_;
  WelcomeWindow welcome_;
  HelpWindow help_;
  SettingsWindow settings_;
  std::unique_ptr<ShellTray> tray_;
  std::unique_ptr<ApplicationKeys> keys_;
  bool launched_ = false;
};

}  // namespace quorvel
