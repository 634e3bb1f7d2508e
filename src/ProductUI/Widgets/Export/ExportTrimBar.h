#pragma once
// The trim bar of the export window: the recording as a track, the kept stretch on it between two
// handles, and the playhead. Pressing or dragging on the track scrubs, even while trimming is closed.
// It keeps no trim of its own: it draws the snapshot it was last given, does nothing for an equal one,
// and sends every change to the window model.
#include <QWidget>

#include <memory>
#include <optional>

#include "ProductUI/Models/ExportWindow/ExportTrimBarState.h"

namespace quorvel {

class ExportTrimHandle;
class ExportWindowModel;

class ExportTrimBar final : public QWidget {
 public:
  explicit ExportTrimBar(std::shared_ptr<ExportWindowModel> model, QWidget* parent = nullptr);

  void apply(const ExportTrimBarState& state);

  const std::optional<ExportTrimBarState>& state() const { return state_; }
  ExportTrimHandle* startHandle() const { return start_; }
  ExportTrimHandle* endHandle() const { return end_; }
  // The time a point of the bar stands for; 0 before the first snapshot.
  double timeAt(double x) const;

  static constexpr int barHeight = 44;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void layOutHandles();
  double positionOf(double seconds) const;

  const std::shared_ptr<ExportWindowModel> model_;
  std::optional<ExportTrimBarState> state_;
  ExportTrimHandle* start_ = nullptr;
  ExportTrimHandle* end_ = nullptr;
};

}  // namespace quorvel
