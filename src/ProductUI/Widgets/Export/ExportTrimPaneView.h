#pragma once
// The band of the export window in which the kept stretch is chosen and played: play or pause, the
// playhead's time, each edge's time between its one-frame step buttons; the trim bar; the kept length
// with a button that keeps the whole recording; and a line of help. It follows the window model, the
// export model and its trim, and hands the trim bar a fresh snapshot on every change.
#include <QWidget>

#include <memory>

#include "Export/Values/ExportTrimEdge.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class ExportModel;
class ExportTrimBar;
class ExportWindowModel;
class StyledButton;
class TokenLabel;

class ExportTrimPaneView final : public QWidget {
 public:
  ExportTrimPaneView(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportModel> exportModel,
                     QWidget* parent = nullptr);
  ~ExportTrimPaneView() override;

  void sync();

  StyledButton* playButton() const { return play_; }
  TokenLabel* playheadTime() const { return playhead_; }
  TokenLabel* edgeTime(ExportTrimEdge edge) const { return edge == ExportTrimEdge::start ? startTime_ : endTime_; }
  StyledButton* stepButton(ExportTrimEdge edge, bool later) const;
  ExportTrimBar* bar() const { return bar_; }
  TokenLabel* keptText() const { return kept_; }
  StyledButton* wholeButton() const { return whole_; }

  static constexpr int edgeTimeWidth = 58;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* edgeGroup(ExportTrimEdge edge);

  const std::shared_ptr<ExportWindowModel> model_;
  const std::shared_ptr<ExportModel> export_;
  StyledButton* play_ = nullptr;
  TokenLabel* playhead_ = nullptr;
  TokenLabel* startTime_ = nullptr;
  TokenLabel* endTime_ = nullptr;
  // Start earlier, start later, end earlier, end later.
  StyledButton* steps_[4] = {};
  ExportTrimBar* bar_ = nullptr;
  TokenLabel* kept_ = nullptr;
  StyledButton* whole_ = nullptr;
  Observers::Token modelToken_;
  Observers::Token exportToken_;
  Observers::Token trimToken_;
};

}  // namespace quorvel
