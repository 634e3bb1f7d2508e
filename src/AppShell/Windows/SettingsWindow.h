#pragma once
// The settings window, made with its models when it is first shown and brought forward on the pane last
// chosen. The capture bar's and the search shortcut's models are the ones the launch uses; the Library
// pane's model, through which the help and welcome pages read the folders, is made at its first use.
// Main thread only.
#include <memory>

namespace quorvel {

class CaptureWindows;
class LibrarySettingsModel;
class SearchPanelWindow;
class SettingsWindowController;
class ShellServices;
class WelcomeWindow;

class SettingsWindow {
 public:
  SettingsWindow(ShellServices& services, CaptureWindows& capture, SearchPanelWindow& search, WelcomeWindow& welcome);
  ~SettingsWindow();
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  void show();
  const std::shared_ptr<LibrarySettingsModel>& getLibraryModel();
  void close();

 private:
  void make();

  ShellServices& services_;
  CaptureWindows& capture_;
  SearchPanelWindow& search_;
  WelcomeWindow& welcome_;
  std::shared_ptr<LibrarySettingsModel> libraryModel_;
  std::unique_ptr<SettingsWindowController> controller_;
};

}  // namespace quorvel
