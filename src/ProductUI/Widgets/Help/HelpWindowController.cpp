/*
 * Ties one HelpModel to one window that is kept until the controller goes. Keys and close requests
 * travel from the window to the model, and the model's onClose comes back to hide the window, so
 * closing is decided in the model.
 */
#include "ProductUI/Widgets/Help/HelpWindowController.h"

#include <QVBoxLayout>

#include <utility>

#include "ProductUI/Models/Help/HelpModel.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Help/HelpView.h"
#include "ProductUI/Widgets/Help/ShellWindow.h"
#include "ProductUI/Widgets/Look/WindowPlacement.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

std::shared_ptr<HelpWindowController> HelpWindowController::make(std::shared_ptr<HelpModel> model,
                                                                 CaptureWindowing windowing) {
  // The constructor is private, out of make_shared's reach. The shared_ptr must exist before the
  // first show, because makeWindow takes weak_from_this, which is empty without an owner.
  return std::shared_ptr<HelpWindowController>(new HelpWindowController(std::move(model), std::move(windowing)));
}

HelpWindowController::HelpWindowController(std::shared_ptr<HelpModel> model, CaptureWindowing windowing)
    : model_(std::move(model)), windowing_(std::move(windowing)) {}

HelpWindowController::~HelpWindowController() = default;

void HelpWindowController::show() {
  ShellWindow& window = window_ ? *window_ : makeWindow();
  // isShown_ still holds the state before this call, so a show while the window is up skips begin
  // and just brings it forward.
  if (!isShown_) model_->begin();
  windowing_.orderFront(window);
  windowing_.makeKey(window);
  isShown_ = true;
}

void HelpWindowController::show(HelpTopic topic) {
  model_->open(topic);
  show();
}

void HelpWindowController::hide() {
  if (window_ && isShown_) windowing_.orderOut({window_.get()});
  isShown_ = false;
}

ShellWindow& HelpWindowController::makeWindow() {
  window_ = std::make_unique<ShellWindow>();
  window_->resize(HelpView::initialSize);
  window_->setMinimumSize(HelpView::minimumSize);
  window_->setWindowTitle(shown(L10n::Shell::helpTitle(model_->productName())));
  const std::weak_ptr<HelpWindowController> weak = weak_from_this();
  window_->onKey = [weak](ShellWindowKey key) {
    const auto self = weak.lock();
    return self && self->model_->handle(key);
  };
  window_->onCloseRequest = [weak] {
    if (const auto self = weak.lock()) self->model_->close();
  };
  model_->onClose = [weak] {
    if (const auto self = weak.lock()) self->hide();
  };
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  // The window owns the view as its child; view_ only points to it.
  view_ = new HelpView(model_, window_.get());
  layout->addWidget(view_);
  centreOnPrimaryScreen(*window_);
  return *window_;
}

}  // namespace quorvel
