#pragma once
// The controls of a running recording: a pill with its phase, the microphone's badge, the elapsed clock,
// what is recorded, the blank-picture and silent-microphone notes, and Pause (or Resume) beside Stop.
// Follows the controller and shows its latest state; without a recording it shows only a line that
// says so. Space pauses or resumes whichever button has the keyboard, and never presses Stop; Return
// stops. The buttons take the keyboard only from Tab. The operations run as tasks on the main executor.
// 300 wide.
#include <memory>
#include <optional>

#include <QWidget>

#include "ProductUI/Models/Recording/RecordingIndicator.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "Recording/RecordingControlling.h"

class QHBoxLayout;
class QVBoxLayout;

namespace quorvel {

class MonoClockLabel;
class StatusPill;
class StyledButton;
class TokenLabel;
class TokenSymbol;

class RecordingControlsView final : public QWidget {
 public:
  // Not `width`, which would hide the widget's own.
  static constexpr int fixedWidth = 300;

  RecordingControlsView(Executor& mainExecutor, std::shared_ptr<RecordingControlling> controller,
                        QWidget* parent = nullptr);

  // Shown without a recording.
  TokenLabel* idleLine() const { return idle_; }
  bool showsRecording() const;
  StatusPill* pill() const { return pill_; }
  // Hidden without a microphone track.
  QWidget* microphoneBadge() const { return badge_; }
  TokenSymbol* microphoneSymbol() const { return badgeSymbol_; }
  TokenLabel* microphoneText() const { return badgeText_; }
  MonoClockLabel* clock() const { return clock_; }
  TokenLabel* modeLine() const { return mode_; }
  QWidget* blankPictureNote() const { return blankNote_; }
  QWidget* silentMicrophoneNote() const { return silentNote_; }
  // Pause, or Resume while paused.
  StyledButton* pauseButton() const { return pause_; }
  StyledButton* stopButton() const { return stop_; }

  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void render();
  void pauseOrResume();
  void stop();

  Executor& main_;
  std::shared_ptr<RecordingControlling> controller_;
  Observers::Token following_;
  std::optional<RecordingIndicator> shown_;
  QVBoxLayout* column_ = nullptr;
  TokenLabel* idle_ = nullptr;
  QWidget* running_ = nullptr;
  QHBoxLayout* statusRow_ = nullptr;
  StatusPill* pill_ = nullptr;
  QWidget* badge_ = nullptr;
  TokenSymbol* badgeSymbol_ = nullptr;
  TokenLabel* badgeText_ = nullptr;
  MonoClockLabel* clock_ = nullptr;
  TokenLabel* mode_ = nullptr;
  QWidget* blankNote_ = nullptr;
  QWidget* silentNote_ = nullptr;
  StyledButton* pause_ = nullptr;
  StyledButton* stop_ = nullptr;
};

}  // namespace quorvel
