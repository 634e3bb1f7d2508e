/*
 * Shows two capture options as switches. A click writes through the settings model, while changes
 * are observed on the bar model; each notification makes update() read both options back from the
 * settings model. The two models must therefore belong together, or the switches would miss
 * changes.
 */
#include "ProductUI/Widgets/Settings/RecordingPaneView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Look/NoteLabel.h"
#include "ProductUI/Widgets/Settings/SettingsForm.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

RecordingPaneView::RecordingPaneView(std::shared_ptr<CaptureSettingsModel> model, std::shared_ptr<CaptureBarModel> bar,
                                     QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  namespace Shell = L10n::Shell;
  auto* column = makeSettingsColumn(*this);
  auto* sound = addSettingsSection(*column, shown(Shell::settingsSoundTitle()));
  microphone_ = new QCheckBox(shown(Shell::settingsMicrophone()), this);
  // clicked stays silent when update() calls setChecked(), so showing a stored value does not
  // store it again.
  connect(microphone_, &QCheckBox::clicked, this, [this](bool on) { model_->setRecordsMicrophone(on); });
  sound->addRow(microphone_);
  sound->addRow(makeNoteLabel(this, Palette::Token::textSecondary, shown(Shell::settingsMicrophoneNote())));
  systemSound_ = new QCheckBox(shown(Shell::settingsSystemSound()), this);
  connect(systemSound_, &QCheckBox::clicked, this, [this](bool on) { model_->setRecordsSystemSound(on); });
  sound->addRow(systemSound_);
  sound->addRow(makeNoteLabel(this, Palette::Token::textSecondary, shown(Shell::settingsSystemSoundNote())));
  column->addWidget(makeNoteLabel(this, Palette::Token::textSecondary, shown(Shell::settingsRecordingNote())));
  column->addStretch(1);
  // The bar is needed only to register here, so the pane keeps the token and no pointer to the
  // bar. Both switches exist by now, as update() requires.
  token_ = bar->observe([this] { update(); });
  update();
}

RecordingPaneView::~RecordingPaneView() = default;

void RecordingPaneView::update() {
  microphone_->setChecked(model_->recordsMicrophone());
  systemSound_->setChecked(model_->recordsSystemSound());
}

}  // namespace quorvel
