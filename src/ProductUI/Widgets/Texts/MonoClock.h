#pragma once
// The look of a running clock: digits of equal width so that it does not jitter, one line, and for the
// large clock a font that shrinks to fit its frame, down to 60 %.
#include <QLabel>

namespace quorvel {

enum class MonoClockSize {
  display,     // 28 px, medium; may shrink to 0.6
  inlineSize,  // 12 px, regular; never shrinks
};

class MonoClockLabel : public QLabel {
 public:
  explicit MonoClockLabel(MonoClockSize size, QWidget* parent = nullptr);

  MonoClockSize clockSize() const { return size_; }
  // The text, typically a ClockText, refitted to the frame.
  void setClock(const QString& text);

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

  // The application font when its ten digits measure the same, else DejaVu Sans, whose digits do.
  static QString fontFamily();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QFont fontAt(double scale) const;
  void refit();

  MonoClockSize size_;
};

}  // namespace quorvel
