#pragma once
// The application's one help window: made at the first show and then only ordered in and out, its close
// button and Escape on an empty search hiding it. Each time it comes on screen from hidden, the model
// reads its facts again. The window's keys go to the model. Main thread only; the window's handlers and
// the model's close request hold the controller weakly.
#include <memory>

#include "ProductUI/Models/Help/HelpTopic.h"
#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"

namespace quorvel {

class HelpModel;
class HelpView;
class ShellWindow;

class HelpWindowController final : public std::enable_shared_from_this<HelpWindowController> {
 public:
  static std::shared_ptr<HelpWindowController> make(std::shared_ptr<HelpModel> model, CaptureWindowing windowing);
  ~HelpWindowController();
  HelpWindowController(const HelpWindowController&) = delete;
  HelpWindowController& operator=(const HelpWindowController&) = delete;

  // On the model's topic and search.
  void show();
  // On the topic, its search cleared.
  void show(HelpTopic topic);
  bool isShown() const { return isShown_; }

  const std::shared_ptr<HelpModel>& model() const { return model_; }
  // None before the first show.
  ShellWindow* window() const { return window_.get(); }
  HelpView* view() const { return view_; }

 private:
  HelpWindowController(std::shared_ptr<HelpModel> model, CaptureWindowing windowing);
  ShellWindow& makeWindow();
  void hide();

  const std::shared_ptr<HelpModel> model_;
  const CaptureWindowing windowing_;
  std::unique_ptr<ShellWindow> window_;
  HelpView* view_ = nullptr;
  bool isShown_ = false;
};

}  // namespace quorvel
