#pragma once
// The strip above a recording's position slider: where the words of the opening search hit fall, a tick
// line, and the playhead. A picture only: clicks pass through to what lies under it.
#include <optional>
#include <vector>

#include <QWidget>

class QPainterPath;

namespace quorvel {

class LibraryHitTimelineView final : public QWidget {
 public:
  static constexpr int stripHeight = 18;
  static constexpr double markHeight = 13;
  static constexpr double margin = 10;
  static constexpr double tickStep = 3;
  static constexpr double tickHeight = 8;
  static constexpr double playheadWidth = 1.5;

  explicit LibraryHitTimelineView(QWidget* parent = nullptr);

  // Places are fractions of the recording's length, 0 ... 1; equal places are drawn each.
  void setPlaces(std::vector<double> hits, std::optional<double> playhead);
  const std::vector<double>& hits() const { return hits_; }
  const std::optional<double>& playhead() const { return playhead_; }

  // The ticks of a strip `width` wide, `height` high, as one path.
  static QPainterPath ticks(double width, double height);
  // The x of a place's centre in a strip `width` wide.
  static double xOf(double place, double width);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<double> hits_;
  std::optional<double> playhead_;
};

}  // namespace quorvel
