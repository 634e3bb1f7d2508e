/*
 * Shows the recording's state and turns clicks into calls on it. A click changes no widget
 * directly: the recording changes, its observers run update(), and that rereads everything and
 * makes or drops the key catcher. Typed keys take the same round, from the catcher to the
 * recording and back through update(). This update() hides QWidget's repaint slot of the same
 * name.
 */
#include "ProductUI/Widgets/Shortcuts/ShortcutRecorderView.h"

#include <QHBoxLayout>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/CaptureButtonStyles.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutKeyCatcher.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

namespace {
// A floor, not a fixed width: a label asking for 70 gets 96, one asking for 140 gets 140.
constexpr int recorderFieldMinimumWidth = 96;
}  // namespace

ShortcutRecorderView::ShortcutRecorderView(std::shared_ptr<ShortcutRecording> recording, QWidget* parent)
    : QWidget(parent), recording_(std::move(recording)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  field_ = new StyledButton({}, std::make_unique<ShortcutFieldButtonStyle>(false), this);
  field_->setAccessibleName(shown(recording_->title()));
  connect(field_, &QAbstractButton::clicked, this, [this] {
    if (recording_->isRecording()) {
      recording_->cancel();
    } else {
      recording_->begin();
    }
  });
  row->addWidget(field_, 0, Qt::AlignVCenter);
  side_ = new StyledButton({}, std::make_unique<CaptureChipButtonStyle>(false), this);
  // Restore Default and Try Again are the same action under two labels. The state is asked at the
  // click, so one connection serves Cancel too.
  connect(side_, &QAbstractButton::clicked, this, [this] {
    if (recording_->isRecording()) {
      recording_->cancel();
    } else {
      recording_->restoreDefault();
    }
  });
  row->addWidget(side_, 0, Qt::AlignVCenter);
  row->addStretch(1);
  tokens_ = recording_->observe([this] { update(); });
  // Observing does not fill the labels by itself, so the first state is read here.
  update();
}

ShortcutRecorderView::~ShortcutRecorderView() = default;

ShortcutKeyCatcher* ShortcutRecorderView::catcher() const { return catcher_; }

void ShortcutRecorderView::update() {
  const bool recording = recording_->isRecording();
  const ShortcutKeys keys = recording_->shortcutKeys();
  const QString typing = shown(L10n::Capture::settingsShortcutTyping());
  field_->setLabel({recording ? typing : QString::fromStdString(L10n::Shell::keyCaps(keys)), {}});
  field_->setButtonStyle(std::make_unique<ShortcutFieldButtonStyle>(recording));
  // After the style, which resets the button's size limits.
  field_->setMinimumWidth(std::max(recorderFieldMinimumWidth, field_->sizeHint().width()));
  // Read aloud with the keys in words.
  field_->setAccessibleDescription(
      recording ? typing : shown(L10n::Capture::settingsShortcutValue(L10n::Shell::spoken(keys))));
  side_->setVisible(recording || recording_->canRestoreDefault());
  // Beside the default itself, restoring it means trying to register it again.
  const LocalizedText side = recording                 ? L10n::Capture::settingsShortcutCancel()
                             : recording_->isDefault() ? L10n::Capture::settingsShortcutRetry()
                                                       : L10n::Capture::settingsShortcutRestore();
  side_->setLabel({shown(side), {}});
  // A chip is sized for its label when its style is applied.
  side_->setButtonStyle(std::make_unique<CaptureChipButtonStyle>(false));
  // update() can run many times during one recording, and the catcher must survive that: a second
  // one would take the focus, and the first would give up and cancel the recording.
  if (recording && catcher_ == nullptr) {
    catcher_ = new ShortcutKeyCatcher(this);
    // The catcher's cancel is queued and may run after this view is gone, so the callbacks hold
    // the recording weakly and do nothing once it has been destroyed.
    const std::weak_ptr<ShortcutRecording> weakRecording = recording_;
    catcher_->onCombination = [weakRecording](const KeyCombination& combination) {
      if (const auto held = weakRecording.lock()) held->record(combination);
    };
    catcher_->onCancel = [weakRecording] {
      if (const auto held = weakRecording.lock()) held->cancel();
    };
    catcher_->setGeometry(field_->geometry());
    // Behind the field, yet shown, because a hidden widget cannot hold the keyboard.
    catcher_->lower();
    catcher_->show();
  } else if (!recording && catcher_ != nullptr) {
    // Not now: the catcher may be inside its own key handler.
    catcher_->deleteLater();
    // Cleared at once, since the pointer would stay set until the deletion runs and a recording
    // begun before then would get no catcher.
    catcher_ = nullptr;
  }
}

// The catcher is in no layout, so it has to be moved along with the field by hand.
void ShortcutRecorderView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (catcher_ != nullptr) catcher_->setGeometry(field_->geometry());
}

}  // namespace quorvel
