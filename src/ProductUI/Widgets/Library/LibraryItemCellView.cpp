/*
 * Draws one library cell into a given rectangle and supplies the measures the grid needs
 * beforehand. paint receives all that it shows as arguments and works from back to front:
 * selection tint, card, picture or symbol, badge, border, then the caption line. The grid scales
 * pictures ahead with the same pictureFrame that paint uses, and reserves caption room with the
 * same captionHeight, so layout and drawing agree.
 */
#include "ProductUI/Widgets/Library/LibraryItemCellView.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "ProductUI/Models/Library/LibraryItemNote.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Texts/ClockText.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StatusPill.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {

namespace {

constexpr double cellTextSpacing = 6;
constexpr double cellTextPadding = 2;
constexpr double cellNoteMinimumGap = 4;

QFont cellCaptionFont() { return textFont(TextStyle::caption); }

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The picture fitted into the area with its own proportions.
QRectF aspectFitted(const QSizeF& picture, const QRectF& area) {
  // An empty size allows no scale, as the division below could be by zero, so the area itself is
  // returned.
  if (picture.isEmpty() || area.isEmpty()) return area;
  // For a 1600 by 900 picture in an area of 160 by 120 the ratios are 0.1 and 0.133. The smaller
  // gives 160 by 90, centred with 15 free above and below. Nothing caps the scale at 1, so small
  // pictures grow.
  const double scale = std::min(area.width() / picture.width(), area.height() / picture.height());
  const QSizeF shown = picture * scale;
  return QRectF(area.center().x() - shown.width() / 2, area.center().y() - shown.height() / 2, shown.width(),
                shown.height());
}

void paintCellBorder(QPainter& painter, const QRectF& area, bool isSelected) {
  const double lineWidth = isSelected ? 3 : 1;
  const QColor color = isSelected ? Palette::selection() : Palette::color(Palette::Token::hairline);
  painter.fillPath(RoundedShape::roundedRectangle(LibraryItemCellView::cornerRadius).borderBand(area, lineWidth),
                   color);
}

// The 4:3 area at the top of a cell.
QRectF pictureArea(const QRectF& frame) {
  // The margin of 6 is repeated for the content rectangle in paint, which lines the caption up
  // with this area; change both together.
  const QRectF content = frame.adjusted(6, 6, -6, -6);
  // The height follows from the width alone: a frame 172 wide leaves 160, hence an area of 160 by
  // 120.
  return QRectF(content.x(), content.y(), content.width(), content.width() * 3.0 / 4.0);
}

}  // namespace

// Only the picture's proportions count. The grid passes the source's pixels and paint the logical
// size of the scaled copy, and both get the same place up to rounding.
QRectF LibraryItemCellView::pictureFrame(const QRectF& cellFrame, const QSizeF& picture) {
  const QRectF inner = pictureArea(cellFrame).adjusted(pictureInset, pictureInset, -pictureInset, -pictureInset);
  return aspectFitted(picture, inner);
}

QString LibraryItemCellView::symbol(LibraryItemKind kind) {
  switch (kind) {
    case LibraryItemKind::screenshot:
      return QStringLiteral("photo");
    case LibraryItemKind::recording:
      return QStringLiteral("video");
    case LibraryItemKind::gif:
      return QStringLiteral("photo.stack");
    case LibraryItemKind::series:
      return QStringLiteral("square.stack.3d.down.right");
  }
  return QStringLiteral("photo");
}

// Gives nothing for a screenshot, a recording without a known duration or a series without its
// data; paint then leaves the pill out.
std::optional<QString> LibraryItemCellView::badge(const LibraryItem& item) {
  switch (item.kind) {
    case LibraryItemKind::screenshot:
      return std::nullopt;
    case LibraryItemKind::recording:
      if (!item.durationSeconds) return std::nullopt;
      return fromUtf8(ClockText::string(*item.durationSeconds));
    case LibraryItemKind::gif:
      return fromUtf8(L10n::Library::kind(LibraryItemKind::gif).resolved());
    case LibraryItemKind::series:
      if (!item.series) return std::nullopt;
      return fromUtf8(L10n::Library::seriesCount(item.series->screenshots).resolved());
  }
  return std::nullopt;
}

// Rounded up to a whole unit, so a font height of 14.2 reserves 15 and the line is not cut.
double LibraryItemCellView::captionHeight() { return std::ceil(QFontMetricsF(cellCaptionFont()).height()); }

QString LibraryItemCellView::timeText(const LibraryItem& item, const Calendar& calendar, const std::string& locale) {
  return fromUtf8(L10n::Library::time(item.createdAt, calendar, locale));
}

void LibraryItemCellView::paint(QPainter& painter, const QRectF& frame, const LibraryItem& item, bool isSelected,
                                const std::optional<QImage>& picture, const QString& time, const std::string& locale) {
  // Paired with the restore at the end, so that hints, pen and font do not carry over into the
  // next cell.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (isSelected) painter.fillPath(continuousRoundedRect(frame, selectionCornerRadius), Palette::selectionTint());

  const QRectF content = frame.adjusted(6, 6, -6, -6);
  const QRectF area = pictureArea(frame);
  painter.fillPath(continuousRoundedRect(area, cornerRadius), Palette::color(Palette::Token::card));
  if (picture && !picture->isNull()) {
    // Pixels divided by the image's ratio: 320 by 240 at a ratio of 2 measures 160 by 120 and can
    // be compared with the target.
    const QSizeF own = picture->deviceIndependentSize();
    const QRectF target = pictureFrame(frame, own);
    // A picture already scaled to its place is drawn as it is, which spares the painter a scaling.
    if (std::abs(target.width() - own.width()) < 1 && std::abs(target.height() - own.height()) < 1) {
      // The tolerance of under one unit absorbs the rounding to whole device pixels in
      // LibraryGridView::scaledPicture.
      painter.drawImage(target.topLeft(), *picture);
    } else {
      painter.drawImage(target, *picture);
    }
  } else {
    // Without a picture, or with a null one, the symbol of the item's kind fills the place.
    const double side = textFont(TextStyle::title2).pixelSize();
    paintSymbol(painter, symbol(item.kind), area, side, Palette::color(Palette::Token::textTertiary));
  }
  if (const std::optional<QString> text = badge(item)) {
    const QSizeF pillSize = StatusPill::size(*text, false);
    // A badge wider than the area less its insets is narrowed to fit, and the lower bound keeps
    // the width from going negative in a tiny cell.
    const double width = std::min(pillSize.width(), std::max(0.0, area.width() - 2 * badgeInset));
    const QRectF pill(area.right() - badgeInset - width, area.bottom() - badgeInset - pillSize.height(), width,
                      pillSize.height());
    StatusPill::paint(painter, pill, *text, StatusPill::Style::neutral, false);
  }
  paintCellBorder(painter, area, isSelected);

  // The caption: the time on the leading side, the note's words after it, never wrapped.
  const QFont font = cellCaptionFont();
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  const QRectF line(content.x() + cellTextPadding, area.bottom() + 5, content.width() - 2 * cellTextPadding,
                    captionHeight());
  // The time has first claim on the line and is shortened only if it alone is too wide. On a line
  // of 156, a time 40 wide and the gap of 6 leave 110 for the note.
  const double timeWidth = std::min(metrics.horizontalAdvance(time), line.width());
  painter.setPen(Palette::color(Palette::Token::textSecondary));
  painter.drawText(QRectF(line.x(), line.y(), timeWidth, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(time, Qt::ElideRight, timeWidth));
  if (const std::optional<LibraryItemNote> itemNote = note(item)) {
    const double noteLeft = line.x() + timeWidth + std::max(cellNoteMinimumGap, cellTextSpacing);
    // When the time fills the line, noteLeft lies beyond its right end, and the lower bound turns
    // the negative remainder into zero.
    const QRectF noteArea(noteLeft, line.y(), std::max(0.0, line.right() - noteLeft), line.height());
    const QString words = fromUtf8(L10n::Library::noteWords(*itemNote).inLocale(locale).resolved());
    painter.setPen(
        Palette::color(*itemNote == LibraryItemNote::failed ? Palette::Token::warning : Palette::Token::textTertiary));
    painter.drawText(noteArea, Qt::AlignRight | Qt::AlignVCenter,
                     metrics.elidedText(words, Qt::ElideRight, noteArea.width()));
  }
  painter.restore();
}

}  // namespace quorvel
