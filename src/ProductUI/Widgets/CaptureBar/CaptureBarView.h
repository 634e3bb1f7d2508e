#pragma once
// The floating capture bar: entries for a screenshot of an area, a window or a display and for a
// recording, the self-timer, the series interval, the options menu, the record row with its modes and
// sound chips, the hint lines and the series refusal. It holds no state: built once, it re-reads the
// capture bar model whenever the model changes, and each control makes exactly one model call (or
// writes one field of the options back).
#include <array>
#include <memory>

#include "ProductUI/Widgets/Look/OutlinedPanel.h"
#include "QuorvelCore/Concurrency/Observers.h"

class QAction;
class QLabel;
class QMenu;

namespace quorvel {

class CaptureBarModel;
class StyledButton;
class TokenLabel;

class CaptureBarView final : public OutlinedPanel {
 public:
  explicit CaptureBarView(std::shared_ptr<CaptureBarModel> model, QWidget* parent = nullptr);
  ~CaptureBarView() override;

  static constexpr int refusalWidth = 345;

  // The parts, for the window view and tests.
  StyledButton* closeButton() const { return close_; }
  StyledButton* shotEntry(int index) const { return shotEntries_[static_cast<std::size_t>(index)]; }
  StyledButton* recordEntry() const { return recordEntry_; }
  StyledButton* selfTimerButton() const { return selfTimer_; }
  StyledButton* seriesButton() const { return series_; }
  StyledButton* optionsButton() const { return options_; }
  StyledButton* confirmButton() const { return confirm_; }
  StyledButton* recordModeChip(int index) const { return recordModes_[static_cast<std::size_t>(index)]; }
  StyledButton* systemSoundChip() const { return systemSound_; }
  StyledButton* microphoneChip() const { return microphone_; }
  QWidget* optionGroup() const { return optionGroup_; }
  QWidget* recordRow() const { return recordRow_; }
  QLabel* appSoundNote() const;
  QLabel* hintLine() const;
  QLabel* seriesStopLine() const;
  QWidget* refusalRow() const { return refusalRow_; }
  QLabel* refusalText() const;
  QMenu* optionsMenu() const { return menu_; }
  // Off, 5 s, 10 s; single screenshots, 1 s, 3 s, 10 s.
  QAction* selfTimerAction(int index) const { return timerActions_[static_cast<std::size_t>(index)]; }
  QAction* seriesAction(int index) const { return seriesActions_[static_cast<std::size_t>(index)]; }
  QAction* windowShadowAction() const { return shadowAction_; }

 private:
  void build();
  void refresh();
  void buildMenu();

  std::shared_ptr<CaptureBarModel> model_;
  Observers::Token observation_;
  StyledButton* close_ = nullptr;
  std::array<StyledButton*, 3> shotEntries_{};
  StyledButton* recordEntry_ = nullptr;
  QWidget* optionGroup_ = nullptr;
  StyledButton* selfTimer_ = nullptr;
  StyledButton* series_ = nullptr;
  StyledButton* options_ = nullptr;
  StyledButton* confirm_ = nullptr;
  QWidget* recordRow_ = nullptr;
  std::array<StyledButton*, 3> recordModes_{};
  TokenLabel* appSoundNote_ = nullptr;
  StyledButton* systemSound_ = nullptr;
  StyledButton* microphone_ = nullptr;
  TokenLabel* hint_ = nullptr;
  TokenLabel* stopLine_ = nullptr;
  QWidget* refusalRow_ = nullptr;
  TokenLabel* refusalText_ = nullptr;
  QMenu* menu_ = nullptr;
  std::array<QAction*, 3> timerActions_{};
  QAction* seriesSection_ = nullptr;
  std::array<QAction*, 4> seriesActions_{};
  QAction* shadowAction_ = nullptr;
};

}  // namespace quorvel
