#pragma once
// The button looks of the capture bar, reused by every window so that buttons look alike: each style
// sizes and paints a label for the enabled and pressed states and gives the shape that takes clicks
// and carries the focus ring.
#include <QSize>
#include <QString>

#include "ProductUI/Widgets/Look/ContinuousCorners.h"

class QPainter;
class QRectF;

namespace quorvel {

// What a button shows: a title, a symbol (see SymbolIcon.h), or both.
struct ButtonLabel {
  QString title;
  QString symbol;
  bool operator==(const ButtonLabel&) const = default;
};

class CaptureButtonStyle {
 public:
  virtual ~CaptureButtonStyle();

  virtual QSize sizeHint(const ButtonLabel& label) const = 0;
  virtual void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
                     bool pressed) const = 0;
  virtual RoundedShape shape() const = 0;
  // A style with a fixed size does not grow with its layout.
  virtual bool fixedSize() const { return false; }
};

// An entry of the capture bar: an icon above a caption; the pressed look is a fill, not a dimming.
class CaptureEntryButtonStyle final : public CaptureButtonStyle {
 public:
  CaptureEntryButtonStyle(bool isSelected, int minWidth) : isSelected_(isSelected), minWidth_(minWidth) {}

  bool isSelected() const { return isSelected_; }

  QSize sizeHint(const ButtonLabel& label) const override;
  void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
             bool pressed) const override;
  RoundedShape shape() const override { return RoundedShape::roundedRectangle(8); }

  static constexpr int minimumHeight = 46;

 private:
  bool isSelected_;
  int minWidth_;
};

// The icon above its caption, the caption at its ideal size.
struct CaptureEntryLabelStyle {
  static QSize size(const ButtonLabel& label);
  static void paint(QPainter& painter, const QRectF& area, const ButtonLabel& label);
};

class CapturePrimaryButtonStyle final : public CaptureButtonStyle {
 public:
  QSize sizeHint(const ButtonLabel& label) const override;
  void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
             bool pressed) const override;
  RoundedShape shape() const override { return RoundedShape::roundedRectangle(8); }
};

class CaptureSecondaryButtonStyle final : public CaptureButtonStyle {
 public:
  explicit CaptureSecondaryButtonStyle(bool compact = false) : compact_(compact) {}

  QSize sizeHint(const ButtonLabel& label) const override;
  void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
             bool pressed) const override;
  RoundedShape shape() const override { return RoundedShape::roundedRectangle(compact_ ? 6 : 8); }

 private:
  bool compact_;
};

class CaptureChipButtonStyle final : public CaptureButtonStyle {
 public:
  explicit CaptureChipButtonStyle(bool isOn) : isOn_(isOn) {}

  bool isOn() const { return isOn_; }

  QSize sizeHint(const ButtonLabel& label) const override;
  void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
             bool pressed) const override;
  RoundedShape shape() const override { return RoundedShape::roundedRectangle(7); }

 private:
  bool isOn_;
};

// The field that shows a global shortcut and, while listening, waits for a new one: accent text on the
// accent's tint inside an accent border then, primary text on the fill inside a hairline otherwise.
class ShortcutFieldButtonStyle final : public CaptureButtonStyle {
 public:
  explicit ShortcutFieldButtonStyle(bool isListening) : isListening_(isListening) {}

  bool isListening() const { return isListening_; }

  QSize sizeHint(const ButtonLabel& label) const override;
  void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
             bool pressed) const override;
  RoundedShape shape() const override { return RoundedShape::roundedRectangle(7); }

 private:
  bool isListening_;
};

// A segment of a segmented picker (SegmentedPicker.h): the chosen one is filled with the accent and
// titled in the card colour, as a primary button is, so that it stands apart from the others on the
// picker's track in either appearance; the others show only their title.
class SegmentButtonStyle final : public CaptureButtonStyle {
 public:
  explicit SegmentButtonStyle(bool isSelected) : isSelected_(isSelected) {}

  bool isSelected() const { return isSelected_; }

  QSize sizeHint(const ButtonLabel& label) const override;
  void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
             bool pressed) const override;
  RoundedShape shape() const override { return RoundedShape::roundedRectangle(6); }

 private:
  bool isSelected_;
};

// A small round icon button, 24 by 24 whatever its symbol.
class CaptureRoundButtonStyle final : public CaptureButtonStyle {
 public:
  QSize sizeHint(const ButtonLabel& label) const override;
  void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
             bool pressed) const override;
  RoundedShape shape() const override { return RoundedShape::circle(); }
  bool fixedSize() const override { return true; }

  static constexpr int side = 24;
};

}  // namespace quorvel
