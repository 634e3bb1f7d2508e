#include "ProductUI/Widgets/Welcome/OnboardingPageView.h"

#include <QAbstractButton>
#include <QVBoxLayout>

namespace quorvel {

OnboardingPageView::OnboardingPageView(int spacing, QWidget* parent) : QWidget(parent) {
  stack_ = new QVBoxLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->setSpacing(spacing);
}

void OnboardingPageView::addItem(QWidget* view, int spaceAbove) {
  view->setParent(this);
  if (spaceAbove > 0) stack_->addSpacing(spaceAbove);
  const bool keepsItsWidth = qobject_cast<QAbstractButton*>(view) != nullptr;
  stack_->addWidget(view, 0, keepsItsWidth ? Qt::AlignLeft : Qt::Alignment());
  items_.push_back(view);
}

// A button may be taking its own click when the model changes, so the old views go later.
void OnboardingPageView::clear() {
  while (QLayoutItem* item = stack_->takeAt(0)) {
    if (QWidget* view = item->widget()) {
      view->hide();
      view->deleteLater();
    }
    delete item;
  }
  items_.clear();
}

void OnboardingPageView::giveKeyboardToFallback() const {
  if (keyboardFallback_) keyboardFallback_();
}

}  // namespace quorvel
