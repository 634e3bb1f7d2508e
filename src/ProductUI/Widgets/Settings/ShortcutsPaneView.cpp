/*
 * Stacks the two recorder sections over the hand-over section and keeps the latter in step with
 * the models. A change in the capture settings or in the bar runs updateHandover(), which works
 * out the wanted content afresh and touches the widgets only when it differs from what is shown.
 */
#include "ProductUI/Widgets/Settings/ShortcutsPaneView.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ProductUI/Models/Settings/RegisteredShortcutKeys.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Look/NoteLabel.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Settings/CaptureShortcutSection.h"
#include "ProductUI/Widgets/Settings/KeysSpokenInWords.h"
#include "ProductUI/Widgets/Settings/NumberedStepsView.h"
#include "ProductUI/Widgets/Settings/SearchShortcutSection.h"
#include "ProductUI/Widgets/Settings/SettingsForm.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

ShortcutsPaneView::ShortcutsPaneView(std::shared_ptr<CaptureSettingsModel> capture,
                                     std::shared_ptr<CaptureBarModel> bar, std::shared_ptr<SearchShortcutModel> search,
                                     std::string productName, QWidget* parent)
    : QWidget(parent), capture_(std::move(capture)), search_(std::move(search)), productName_(std::move(productName)) {
  // Three of the arguments have been moved into members by now, so the body uses capture_ and
  // search_; bar is still whole and is not kept.
  auto* column = makeSettingsColumn(*this);
  captureSection_ = new CaptureShortcutSection(capture_, bar, L10n::Shell::settingsCaptureShortcutTitle(), this);
  column->addWidget(captureSection_);
  searchSection_ = new SearchShortcutSection(search_, this);
  column->addWidget(searchSection_);

  const QString title =
      shown(L10n::Shell::handoverTitle(L10n::Shell::keyCaps(ShortcutKeys::systemScreenshotTool)));
  handoverRows_ = addSettingsSection(*column, title);
  handoverSection_ = qobject_cast<QGroupBox*>(handoverRows_->parentWidget());
  setKeysSpokenInWords(*handoverSection_, title);
  sentence_ = makeNoteLabel(this, Palette::Token::textPrimary);
  handoverRows_->addRow(sentence_);
  column->addStretch(1);

  tokens_.push_back(capture_->observe([this] { updateHandover(); }));
  tokens_.push_back(bar->observe([this] { updateHandover(); }));
  // The sentence must already be row 0 here. handover_ is still empty, so this first call differs
  // from it and fills the section.
  updateHandover();
}

ShortcutsPaneView::~ShortcutsPaneView() = default;

// Choosing another tab hides the pane as closing the window does, so both ways out end here.
void ShortcutsPaneView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  capture_->cancelRecordingShortcut();
  search_->cancelRecording();
}

void ShortcutsPaneView::updateHandover() {
  const HelpContent::Handover handover = HelpContent::handover(productName_, registeredShortcutKeys(*capture_), true);
  if (handover_ == handover) return;
  handover_ = handover;
  sentence_->setText(shown(handover.sentence));
  while (handoverRows_->rowCount() > 1) handoverRows_->removeRow(1);
  // removeRow() has deleted the old steps view with its row, so the pointer must not outlive the
  // loop; it stays null when there are no steps.
  steps_ = nullptr;
  if (handover.steps.empty()) return;
  steps_ = new NumberedStepsView(handover.steps, this);
  steps_->setFont(textFont(TextStyle::callout));
  handoverRows_->addRow(steps_);
}

}  // namespace quorvel
