#include "ProductUI/Widgets/Export/ExportFileNameLabel.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {
namespace {

// The lines of `text` laid out at `width`.
QStringList fileNameLines(const QString& text, const QFont& font, double width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines;
}

// The name with all but `kept` characters of its middle replaced by an ellipsis.
QString fileNameKeptMiddle(const QString& name, qsizetype kept) {
  const qsizetype head = (kept + 1) / 2;
  return name.left(head) + QChar(0x2026) + name.right(kept - head);
}

}  // namespace

ExportFileNameLabel::ExportFileNameLabel(QWidget* parent) : QWidget(parent) {
  setFont(textFont(TextStyle::callout));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setMaximumWidth(widest);
}

QStringList ExportFileNameLabel::fitted(const QString& name, const QFont& font, double width) {
  QStringList lines = fileNameLines(name, font, width);
  if (lines.size() <= mostLines) return lines;
  // Fewer kept characters never need more lines: the most that fit are found by halving.
  qsizetype fits = 0;
  qsizetype tooMany = name.size();
  while (tooMany - fits > 1) {
    const qsizetype kept = (fits + tooMany) / 2;
    if (fileNameLines(fileNameKeptMiddle(name, kept), font, width).size() <= mostLines) {
      fits = kept;
    } else {
      tooMany = kept;
    }
  }
  return fileNameLines(fileNameKeptMiddle(name, fits), font, width);
}

void ExportFileNameLabel::setName(const QString& name) {
  if (name == name_) return;
  name_ = name;
  setAccessibleName(name);
  refit();
  updateGeometry();
}

QSize ExportFileNameLabel::sizeHint() const {
  const QFontMetricsF metrics(font());
  const QStringList lines = fitted(name_, font(), widest);
  double advance = 0;
  for (const QString& line : lines) advance = std::max(advance, metrics.horizontalAdvance(line));
  // The layout breaks lines by its own measure, which can pass the advance (a last glyph reaching
  // beyond it, hinted glyphs under X11): the hint widens until the layout keeps the same lines.
  int width = std::min(widest, int(std::ceil(advance)));
  while (width < widest && fitted(name_, font(), width) != lines) ++width;
  return {width, heightForWidth(widest)};
}

QSize ExportFileNameLabel::minimumSizeHint() const { return {0, heightForWidth(widest)}; }

int ExportFileNameLabel::heightForWidth(int width) const {
  const auto count = std::max<qsizetype>(1, fitted(name_, font(), std::min(width, widest)).size());
  return int(std::ceil(QFontMetricsF(font()).lineSpacing() * double(count)));
}

void ExportFileNameLabel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  refit();
}

void ExportFileNameLabel::refit() {
  lines_ = fitted(name_, font(), std::min(width(), widest));
  update();
}

void ExportFileNameLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Palette::color(Palette::Token::textPrimary));
  painter.setFont(font());
  const double lineHeight = QFontMetricsF(font()).lineSpacing();
  const double top = (height() - lineHeight * double(lines_.size())) / 2;
  for (qsizetype index = 0; index < lines_.size(); ++index) {
    painter.drawText(QRectF(0, top + lineHeight * double(index), width(), lineHeight),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, lines_[index]);
  }
}

}  // namespace quorvel
