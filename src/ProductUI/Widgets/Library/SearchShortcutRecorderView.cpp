/*
 * Shows the search shortcut on one button and, beside it, a second button that cancels a recording
 * or restores the default. Clicks only call the model; the model's observers then call update(),
 * which sets both buttons again from the model's state, so the view keeps no recording flag of its
 * own. The same update() makes the key catcher when a recording starts and drops it when the
 * recording ends.
 */
#include "ProductUI/Widgets/Library/SearchShortcutRecorderView.h"

#include <QHBoxLayout>

#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Models/Texts/LibraryWindowTexts.h"
#include "ProductUI/Models/Texts/ShellTexts.h"
#include "ProductUI/Widgets/Look/CaptureButtonStyles.h"
#include "ProductUI/Widgets/Look/StyledButton.h"

namespace quorvel {

namespace {
constexpr int recorderMinimumWidth = 96;

QString recorderText(const LocalizedText& text) { return QString::fromStdString(text.resolved()); }
}  // namespace

SearchShortcutRecorderView::SearchShortcutRecorderView(std::shared_ptr<SearchShortcutModel> model,
                                                       ShortcutCatcherFactory catcher, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), makeCatcher_(std::move(catcher)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  shortcut_ = new StyledButton({}, std::make_unique<CaptureChipButtonStyle>(false), this);
  shortcut_->setAccessibleName(recorderText(L10n::Library::settingsSearchShortcut()));
  // A second press on the same button ends the recording without a new shortcut.
  connect(shortcut_, &QAbstractButton::clicked, this, [this] {
    if (model_->isRecording().get()) {
      model_->cancelRecording();
    } else {
      model_->beginRecording();
    }
  });
  row->addWidget(shortcut_);
  second_ = new StyledButton({}, std::make_unique<CaptureChipButtonStyle>(false), this);
  // The button's meaning is decided at the click from the model's state, by the same test that
  // chose its label in update().
  connect(second_, &QAbstractButton::clicked, this, [this] {
    if (model_->isRecording().get()) {
      model_->cancelRecording();
    } else {
      model_->restoreDefault();
    }
  });
  row->addWidget(second_);
  row->addStretch(1);
  // The callbacks capture this, so the tokens are kept in the view and not beyond it.
  tokens_.push_back(model_->isRecording().observe([this] { update(); }));
  tokens_.push_back(model_->shortcut().observe([this] { update(); }));
  tokens_.push_back(model_->shortcutError().observe([this] { update(); }));
  update();
}

SearchShortcutRecorderView::~SearchShortcutRecorderView() = default;

// Used for the button's label and, put into spoken words, for its accessible description.
QString SearchShortcutRecorderView::displayText() const {
  const KeyCombination& shortcut = model_->shortcut().get();
  return QString::fromStdString(shortcut.modifierSymbols() + L10n::Capture::keyName(model_->keyName()));
}

// Hides QWidget::update(): a call through this class sets the buttons and the catcher anew instead
// of asking for a repaint.
void SearchShortcutRecorderView::update() {
  const bool recording = model_->isRecording().get();
  const QString shown = displayText();
  shortcut_->setLabel({recording ? recorderText(L10n::Capture::settingsShortcutTyping()) : shown, {}});
  shortcut_->setButtonStyle(std::make_unique<CaptureChipButtonStyle>(recording));
  // After the style, which resets the button's size limits.
  shortcut_->setMinimumWidth(recorderMinimumWidth);
  // Read aloud with the keys in words, not as their symbols.
  shortcut_->setAccessibleDescription(
      recording ? recorderText(L10n::Capture::settingsShortcutTyping())
                : recorderText(L10n::Capture::settingsShortcutValue(L10n::Shell::spoken(shown.toStdString()))));
  // The button exists from construction on and is only hidden when there is nothing to cancel or
  // restore.
  second_->setVisible(recording || model_->canRestoreDefault());
  second_->setLabel(
      {recorderText(recording ? L10n::Capture::settingsShortcutCancel() : L10n::Capture::settingsShortcutRestore()),
       {}});
  // A chip is sized for its label when its style is applied.
  second_->setButtonStyle(std::make_unique<CaptureChipButtonStyle>(false));
  // The test of catcher_ keeps a further change during one recording from making a second catcher;
  // an empty factory leaves the recorder without one.
  if (recording && !catcher_ && makeCatcher_) {
    // The catcher's callbacks hold the model weakly: they don't keep it alive, and once it is gone
    // a combination is reported as not taken.
    const std::weak_ptr<SearchShortcutModel> weakModel = model_;
    catcher_ = makeCatcher_({[weakModel](const KeyCombination& combination) {
                               const auto held = weakModel.lock();
                               return held && held->record(combination);
                             },
                             [weakModel] {
                               if (const auto held = weakModel.lock()) held->cancelRecording();
                             }},
                            this);
    if (catcher_) catcher_->setFocus(Qt::OtherFocusReason);
  } else if (!recording && catcher_) {
    // Deleted later because this call may come from within the catcher's own callback, through the
    // model. Clearing the pointer at once lets the next recording make a new catcher.
    catcher_->deleteLater();
    catcher_ = nullptr;
  }
}

}  // namespace quorvel
