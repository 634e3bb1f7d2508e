#pragma once
// Found words with the marker behind them: one swipe per laid-out line, reaching em × overhang past
// each end, under the glyphs. The text is plain, never rich text, wraps at words and is elided where
// the widget has no room for more lines. The widget leaves room around the text for the band's
// overhang and slanted ends.
#include <QWidget>

#include <memory>

#include "ProductUI/Models/Look/PaletteToken.h"

class QPainter;
class QTextLayout;

namespace quorvel {

class MarkerDrawing;

struct MarkerTextRenderer {
  double progress = 0;
  double em = 13;

  // Draws the layout's lines at `position`, each over its band, outlined under increased contrast.
  void draw(QPainter& painter, const QTextLayout& layout, const QPointF& position, const QColor& textColor) const;
  // The room the bands take beyond the text: left and right, top and bottom.
  static QMarginsF padding(double em);
};

class MarkerTextModifier final : public QWidget {
 public:
  MarkerTextModifier(const QString& text, bool isOn, Palette::Token otherwise, double em = 13,
                     QWidget* parent = nullptr);
  ~MarkerTextModifier() override;

  const QString& text() const { return text_; }
  bool isOn() const;
  // Off: the band goes at once and the text takes the `otherwise` colour; on again: it swipes anew.
  void setOn(bool on);
  double progress() const;

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QString text_;
  Palette::Token otherwise_;
  double em_;
  std::unique_ptr<MarkerDrawing> drawing_;
};

}  // namespace quorvel
