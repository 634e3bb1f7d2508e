#pragma once
// Shows the welcome window: made on its first show, centred, then only ordered in and out and kept
// where the person left it. A show from hidden starts the welcome on its first page; a show while shown
// only brings the window forward. Every way of closing it (the close button, Escape, Done) finishes the
// welcome, which records that it was seen and hides the window. Main thread only.
#include <QObject>

#include <memory>

#include "ProductUI/Models/Welcome/OnboardingModel.h"
#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"

namespace quorvel {

class ShellWindow;

class OnboardingWindowController final : public QObject {
 public:
  // Makes no window yet. The model's closer is set when the window is made.
  OnboardingWindowController(std::shared_ptr<OnboardingModel> model, Executor& mainExecutor,
                             CaptureWindowing windowing);
  ~OnboardingWindowController() override;

  // At the application's launch: shows the welcome unless it was seen; true when it did.
  bool showAtFirstLaunch();
  void show();
  bool isShown() const { return isShown_; }
  // None until the first show.
  ShellWindow* window() const { return window_.get(); }

 private:
  void makeWindow();
  void hidden();

  std::shared_ptr<OnboardingModel> model_;
  Executor& main_;
  CaptureWindowing windowing_;
  std::unique_ptr<ShellWindow> window_;
  bool isShown_ = false;
};

}  // namespace quorvel
