/*
 * Stacks the chosen settings sections in one column and hands both the same two models. A section
 * that is not chosen is never created, so its pointer stays null.
 */
#include "ProductUI/Widgets/Settings/CaptureSettingsView.h"

#include <QVBoxLayout>

#include <optional>

#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Settings/CaptureScreenshotSection.h"
#include "ProductUI/Widgets/Settings/CaptureShortcutSection.h"

namespace quorvel {

CaptureSettingsView::CaptureSettingsView(std::shared_ptr<CaptureSettingsModel> model,
                                         std::shared_ptr<CaptureBarModel> bar, Parts parts, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  // A child widget paints its own background only with this on; the window colour set next would
  // not show without it.
  setAutoFillBackground(true);
  Palette::setTokenColor(*this, QPalette::Window, Palette::Token::window);
  setMinimumWidth(minimumFormWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(14);
  // The parts are bits: 3 holds both 1 and 2, while 2 alone skips this section.
  if (parts.contains(Parts::shortcut)) {
    shortcut_ = new CaptureShortcutSection(model_, bar, std::nullopt, this);
    column->addWidget(shortcut_);
  }
  if (parts.contains(Parts::screenshots)) {
    screenshots_ = new CaptureScreenshotSection(model_, bar, this);
    column->addWidget(screenshots_);
  }
  column->addStretch(1);
}

CaptureSettingsView::~CaptureSettingsView() = default;

// Cancels at every hide without asking whether a recording is running.
void CaptureSettingsView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  model_->cancelRecordingShortcut();
}

}  // namespace quorvel
