#pragma once
// One handle of the trim bar, lying outside the kept stretch with its inner edge on the boundary: a
// drag moves that boundary and keeps the point at which it was grabbed; while focused, the arrows step
// it (Shift for ten frames), "i" and "o" mark the playhead as the start or the end, Space plays or
// pauses, and Tab moves between the two handles before it leaves the bar. Assistive technologies see a
// slider named after the edge whose value is its time and which steps one frame.
//
// While trimming is closed the handle is grey, takes no focus (giving up the focus it has), and
// swallows presses so that they do not scrub the bar beneath.
#include <QString>
#include <QWidget>

#include <memory>

#include "Export/Values/ExportTrimEdge.h"

namespace quorvel {

class ExportWindowModel;

class ExportTrimHandle final : public QWidget {
 public:
  ExportTrimHandle(ExportTrimEdge edge, std::shared_ptr<ExportWindowModel> model, QWidget* parent);

  void configure(const QString& name, const QString& value, bool isTrimEnabled);

  ExportTrimEdge edge() const { return edge_; }
  bool isTrimEnabled() const { return isTrimEnabled_; }
  const QString& value() const { return value_; }
  double grabOffset() const { return grabOffset_; }
  // One frame later or earlier, when trimming is open; answers whether it is.
  bool step(int by);

  static constexpr double cornerRadius = 4;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  bool handleKey(const QKeyEvent& event);
  // The bar's boundary line this handle stands on, in the bar's coordinates.
  double boundaryLine() const;

  const ExportTrimEdge edge_;
  const std::shared_ptr<ExportWindowModel> model_;
  bool isTrimEnabled_ = true;
  double grabOffset_ = 0;
  QString value_;
};

}  // namespace quorvel
