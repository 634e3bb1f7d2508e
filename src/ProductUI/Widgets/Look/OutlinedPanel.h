#pragma once
// A rounded panel in the card colour with a hairline just inside its outline, its content clipped to
// the rounded shape: what cards and the capture surface share.
#include <QWidget>

namespace quorvel {

class OutlinedPanel : public QWidget {
 public:
  OutlinedPanel(double cornerRadius, QWidget* parent);
  ~OutlinedPanel() override;

  double cornerRadius() const { return cornerRadius_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  class Outline;
  double cornerRadius_;
  Outline* outline_ = nullptr;
};

}  // namespace quorvel
