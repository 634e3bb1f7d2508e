/*
 * Puts the shortcut recorder, a problem line and a hint into one group box. The recorder works on
 * the models through a CaptureShortcutRecording made for it, and the two lines are rewritten by
 * update() whenever either model notifies.
 */
#include "ProductUI/Widgets/Settings/CaptureShortcutSection.h"

#include <QFormLayout>
#include <QLabel>

#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/NoteLabel.h"
#include "ProductUI/Widgets/Shortcuts/CaptureShortcutRecording.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutRecorderView.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

// Without a title the group box gets an empty string and shows no heading.
CaptureShortcutSection::CaptureShortcutSection(std::shared_ptr<CaptureSettingsModel> model,
                                               std::shared_ptr<CaptureBarModel> bar, std::optional<LocalizedText> title,
                                               QWidget* parent)
    : QGroupBox(title ? shown(*title) : QString(), parent), model_(std::move(model)) {
  auto* form = new QFormLayout(this);
  recorder_ = new ShortcutRecorderView(std::make_shared<CaptureShortcutRecording>(model_, bar), this);
  form->addRow(shown(L10n::Capture::settingsShortcut()), recorder_);
  problem_ = makeNoteLabel(this, Palette::Token::warning);
  form->addRow(problem_);
  hint_ = makeNoteLabel(this, Palette::Token::textSecondary);
  form->addRow(hint_);
  tokens_.push_back(model_->observe([this] { update(); }));
  tokens_.push_back(bar->observe([this] { update(); }));
  // Fills both lines for the first time; until here they have no text of their own.
  update();
}

CaptureShortcutSection::~CaptureShortcutSection() = default;

void CaptureShortcutSection::update() {
  const std::optional<HotKeyError> problem = model_->shortcutProblem();
  problem_->setText(problem ? shown(L10n::Capture::shortcutRefused(*problem)) : QString());
  // An empty note is hidden as well as cleared, so that it takes no room in the form.
  problem_->setVisible(problem.has_value());
  // The hint depends on whether a recording is running, so it is set anew each time.
  hint_->setText(shown(L10n::Capture::settingsShortcutHint(model_->isRecordingShortcut())));
}

}  // namespace quorvel
