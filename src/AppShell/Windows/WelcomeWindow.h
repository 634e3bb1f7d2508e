#pragma once
// The welcome window and its model, made on first use and kept; its pages read the shortcuts and
// folders in force at each look. Main thread only.
#include <memory>

#include "ProductUI/Models/Welcome/OnboardingModel.h"

namespace quorvel {

class OnboardingWindowController;
class ShellServices;

class WelcomeWindow {
 public:
  WelcomeWindow(ShellServices& services, OnboardingModel::ReadShortcuts shortcuts,
                OnboardingModel::ReadFolders folders);
  ~WelcomeWindow();
  WelcomeWindow(const WelcomeWindow&) = delete;
  WelcomeWindow& operator=(const WelcomeWindow&) = delete;

  // Show Welcome Again, from the Help menu and the settings' General pane.
  void show();
  // The launch's: shows the welcome unless it was seen.
  void showAtFirstLaunch();
  void close();

 private:
  OnboardingWindowController& get();

  ShellServices& services_;
  OnboardingModel::ReadShortcuts shortcuts_;
  OnboardingModel::ReadFolders folders_;
  std::unique_ptr<OnboardingWindowController> controller_;
};

}  // namespace quorvel
