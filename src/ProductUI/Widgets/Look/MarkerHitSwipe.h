#pragma once
// One swipe on a recording's hit timeline, 22 wide; its host sets its height and place. Takes no clicks.
#include <QWidget>

#include <memory>

class QPainter;

namespace quorvel {

class MarkerDrawing;

class MarkerHitSwipe final : public QWidget {
 public:
  explicit MarkerHitSwipe(QWidget* parent = nullptr);
  ~MarkerHitSwipe() override;

  static void paint(QPainter& painter, const QRectF& bounds, double progress);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<MarkerDrawing> drawing_;
};

}  // namespace quorvel
