#pragma once
// Mutually exclusive choices side by side on one rounded track in the fill colour. The chosen segment
// carries the accent (SegmentButtonStyle), so that the choice reads at a glance in either appearance;
// the standard style's checked button is only a shade darker than the others.
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

namespace quorvel {

class SegmentedPicker final : public QWidget {
 public:
  // The name only assistive technologies read: the segments' titles say what each one chooses.
  explicit SegmentedPicker(const QString& accessibleName, QWidget* parent = nullptr);

  // A segment after those added before, known to the group by `id`; a picker wider than its segments
  // shares the room among them.
  QAbstractButton* addSegment(const QString& title, int id);
  QButtonGroup& segments() const { return *segments_; }

  static constexpr double cornerRadius = 8;
  static constexpr int inset = 2;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QHBoxLayout* row_;
  QButtonGroup* segments_;
};

}  // namespace quorvel
