#pragma once
// A frame of two rounded lines, dark outside and light inside on a picture so that it reads on any
// content, or both in the text colour on a window.
#include <QWidget>

class QPainter;

namespace quorvel {

class CaptureFrame final : public QWidget {
 public:
  enum class Style { onWindow, onPicture };

  CaptureFrame(Style style, double cornerRadius, QWidget* parent = nullptr);

  static void paint(QPainter& painter, const QRectF& frame, Style style, double cornerRadius, bool increasedContrast);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Style style_;
  double cornerRadius_;
};

}  // namespace quorvel
