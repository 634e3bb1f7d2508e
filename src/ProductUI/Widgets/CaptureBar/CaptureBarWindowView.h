#pragma once
// The root of the capture bar's panel. By the model's stage it shows the bar, the countdown, the
// screen-recording explainer or the failure notice, and a clear 1 × 1 placeholder in every other
// stage. It reports its size whenever that changes; the placeholder's size is never reported, so the
// panel keeps its last size and place while it is taken down.
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class CaptureBarModel;
class CaptureBarView;
class CaptureCountdownView;
class CaptureExplainerView;
class CaptureFailureView;
class Executor;

class CaptureBarWindowView final : public QWidget {
 public:
  // Tasks that the notices' buttons start run on `mainExecutor`.
  CaptureBarWindowView(std::shared_ptr<CaptureBarModel> model, Executor& mainExecutor, const std::string& productName,
                       std::function<void(QSize)> onSize, QWidget* parent = nullptr);
  ~CaptureBarWindowView() override;

  // The one child shown now.
  QWidget* content() const { return shown_; }
  CaptureBarView* bar() const { return bar_; }
  CaptureCountdownView* countdown() const { return countdown_; }
  CaptureExplainerView* explainer() const { return explainer_; }
  CaptureFailureView* failure() const { return failure_; }
  QWidget* placeholder() const { return placeholder_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void refresh();
  void showContent(QWidget* content);
  void reportSize();

  std::shared_ptr<CaptureBarModel> model_;
  std::function<void(QSize)> onSize_;
  CaptureBarView* bar_ = nullptr;
  CaptureCountdownView* countdown_ = nullptr;
  CaptureExplainerView* explainer_ = nullptr;
  CaptureFailureView* failure_ = nullptr;
  QWidget* placeholder_ = nullptr;
  QWidget* shown_ = nullptr;
  QSize reported_;
  Observers::Token observation_;
};

}  // namespace quorvel
