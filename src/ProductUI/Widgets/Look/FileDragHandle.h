#pragma once
// The look of the handle a finished file is dragged out by: the drag symbol and a title in a thin
// rounded outline, grey while disabled. It does nothing itself: a drag layer lies over it.
#include <QString>
#include <QWidget>

namespace quorvel {

class FileDragHandle final : public QWidget {
 public:
  FileDragHandle(QString title, QWidget* parent);

  QSize sizeHint() const override;

  static constexpr int padding = 10;
  static constexpr int minimumHeight = 30;
  static constexpr double cornerRadius = 7;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
};

}  // namespace quorvel
