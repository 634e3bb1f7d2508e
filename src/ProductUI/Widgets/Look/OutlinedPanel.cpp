#include "ProductUI/Widgets/Look/OutlinedPanel.h"

#include <QPainter>
#include <QChildEvent>
#include <QResizeEvent>

#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {

// The hairline lies over the content, so it is drawn by a child kept above every other.
class OutlinedPanel::Outline final : public QWidget {
 public:
  explicit Outline(OutlinedPanel* panel) : QWidget(panel), panel_(panel) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(RoundedShape::roundedRectangle(panel_->cornerRadius()).borderBand(QRectF(rect()), 1),
                     Palette::color(Palette::Token::hairline));
  }

 private:
  OutlinedPanel* panel_;
};

OutlinedPanel::OutlinedPanel(double cornerRadius, QWidget* parent) : QWidget(parent), cornerRadius_(cornerRadius) {
  outline_ = new Outline(this);
}

OutlinedPanel::~OutlinedPanel() = default;

void OutlinedPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(continuousRoundedRect(QRectF(rect()), cornerRadius_), Palette::color(Palette::Token::card));
}

void OutlinedPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  outline_->setGeometry(rect());
  outline_->raise();
  // Children are clipped to the rounded shape; the antialiased edge is painted by the panel itself.
  const QPainterPath shape = continuousRoundedRect(QRectF(rect()), cornerRadius_);
  setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

}  // namespace quorvel

namespace quorvel {

void OutlinedPanel::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  if (outline_ != nullptr && event->child() != outline_ &&
      (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)) {
    outline_->raise();
  }
}

}  // namespace quorvel
