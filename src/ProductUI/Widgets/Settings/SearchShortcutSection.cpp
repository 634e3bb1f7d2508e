/*
 * Joins the shortcut recorder to two lines of text below it, all fed by one model. The recorder
 * works on the model through a SearchShortcutRecording, and the section watches the two error
 * values and the recording state. A change in one of them runs update(), which works out the
 * problem and the hint afresh.
 */
#include "ProductUI/Widgets/Settings/SearchShortcutSection.h"

#include <QFormLayout>
#include <QLabel>

#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/NoteLabel.h"
#include "ProductUI/Widgets/Shortcuts/SearchShortcutRecording.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutRecorderView.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

SearchShortcutSection::SearchShortcutSection(std::shared_ptr<SearchShortcutModel> model, QWidget* parent)
    : QGroupBox(shown(L10n::Library::settingsSearchTitle()), parent), model_(std::move(model)) {
  auto* form = new QFormLayout(this);
  // Uses model_, because the parameter model has been moved from and is null by now.
  recorder_ = new ShortcutRecorderView(std::make_shared<SearchShortcutRecording>(model_), this);
  form->addRow(shown(L10n::Library::settingsSearchShortcut()), recorder_);
  problem_ = makeNoteLabel(this, Palette::Token::warning);
  form->addRow(problem_);
  hint_ = makeNoteLabel(this, Palette::Token::textSecondary);
  form->addRow(hint_);
  // Both errors are watched, yet update() shows a single one: the model's problem() decides which.
  for (Observed<std::optional<HotKeyError>>* watched : {&model_->refusal(), &model_->shortcutError()}) {
    tokens_.push_back(watched->observe([this] { update(); }));
  }
  tokens_.push_back(model_->isRecording().observe([this] { update(); }));
  update();
}

SearchShortcutSection::~SearchShortcutSection() = default;

void SearchShortcutSection::update() {
  const std::optional<HotKeyError> problem = model_->problem();
  problem_->setText(problem ? shown(L10n::Capture::shortcutRefused(*problem)) : QString());
  problem_->setVisible(problem.has_value());
  hint_->setText(model_->isRecording().get() ? shown(L10n::Capture::settingsShortcutHint(true))
                                             : shown(L10n::Library::settingsSearchHint()));
}

}  // namespace quorvel
