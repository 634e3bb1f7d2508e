#pragma once
// A small capsule with an optional dot and one line of caption text that shows a state. The text is
// painted as plain text and elided; the pill reads as one element with its text.
#include <QWidget>

#include <optional>

#include "ProductUI/Models/Look/PaletteToken.h"

class QPainter;

namespace quorvel {

class StatusPill final : public QWidget {
 public:
  enum class Style { neutral, accent, recording, warning, error, success };

  // Without `showsDot`, only the recording style shows its dot.
  StatusPill(const QString& text, Style style, std::optional<bool> showsDot = std::nullopt, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  Style style() const { return style_; }
  bool showsDot() const { return showsDot_; }

  static Palette::Token foreground(Style style);
  static Palette::Token dotColor(Style style);

  // The pill without a widget, for views that paint many: its size for a text, and its drawing.
  static QSizeF size(const QString& text, bool showsDot);
  static void paint(QPainter& painter, const QRectF& bounds, const QString& text, Style style, bool showsDot);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int minimumHeight = 20;
  static constexpr int padding = 8;
  static constexpr int spacing = 5;
  static constexpr int dotSize = 7;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  Style style_;
  bool showsDot_;
};

}  // namespace quorvel
