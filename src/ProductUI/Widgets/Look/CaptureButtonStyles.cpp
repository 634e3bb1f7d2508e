/*
 * Turns a button's state into sizes and colours, one style per kind of button. Each sizeHint()
 * adds padding to the measured label and keeps a minimum height, except for the round button's
 * fixed side; each paint() picks colours and opacity and leaves the drawing to paintButton().
 * Colours are looked up at every painting, so a repaint is enough after a change of appearance.
 * The selected, on or listening state is fixed when a style is made, so a change of it needs a new
 * style.
 */
#include "ProductUI/Widgets/Look/CaptureButtonStyles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

#include "ProductUI/Widgets/Look/ButtonPainting.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {
namespace {

using Palette::Token;
using ButtonPainting::Look;
using ButtonPainting::ceiled;
using ButtonPainting::paddedSize;
using ButtonPainting::paintButton;
using ButtonPainting::paintRowLabel;
using ButtonPainting::rowLabelSize;

}  // namespace

// Defined out of line as the class's first virtual function that is neither pure nor inline, which
// gives the virtual table one home under the common Itanium C++ ABI.
CaptureButtonStyle::~CaptureButtonStyle() = default;

// Entry

constexpr double entrySymbolSize = 17;
// Higher than the symbol itself, so the caption starts at the same distance whatever the symbol's
// drawing.
constexpr double entrySymbolFrame = 20;
constexpr double entrySpacing = 3;
constexpr double entryPadding = 8;

// With a caption 14 high the label is 20 + 3 + 14 = 37 high, and its width is that of the title
// but at least that of the symbol.
QSize CaptureEntryLabelStyle::size(const ButtonLabel& label) {
  const QFontMetricsF metrics(textFont(TextStyle::caption));
  return QSize(ceiled(std::max(entrySymbolSize, metrics.horizontalAdvance(label.title))),
               ceiled(entrySymbolFrame + entrySpacing + metrics.height()));
}

// The label's colour is the painter's pen, so the caller sets the pen first.
void CaptureEntryLabelStyle::paint(QPainter& painter, const QRectF& area, const ButtonLabel& label) {
  const QFont font = textFont(TextStyle::caption);
  const QSizeF size = CaptureEntryLabelStyle::size(label);
  // Centres symbol and caption as one block: in an area 46 high, a label 37 high starts 4.5 below
  // the top.
  const double top = area.center().y() - size.height() / 2;
  // Read before anything is drawn, then used for both parts.
  const QColor color = painter.pen().color();
  paintSymbol(painter, label.symbol, QRectF(area.left(), top, area.width(), entrySymbolFrame), entrySymbolSize, color);
  painter.setFont(font);
  painter.setPen(color);
  // Without clipping, a title wider than the area runs over both sides evenly instead of being
  // cut.
  painter.drawText(QRectF(area.left(), top + entrySymbolFrame + entrySpacing, area.width(),
                          size.height() - entrySymbolFrame - entrySpacing),
                   Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, label.title);
}

QSize CaptureEntryButtonStyle::sizeHint(const ButtonLabel& label) const {
  // A label 40 wide and 37 high asks for 56 by 46: 8 of padding on each side, and the minimum
  // height in place of 37. A larger minWidth_ wins over the 56.
  return paddedSize(CaptureEntryLabelStyle::size(label), entryPadding, minimumHeight, minWidth_);
}

void CaptureEntryButtonStyle::paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
                                    bool pressed) const {
  // Disabled goes before selected: a disabled entry has the tertiary text colour even on the
  // selected tint.
  const QColor foreground = !enabled      ? Palette::color(Token::textTertiary)
                            : isSelected_ ? Palette::color(Token::accent)
                                          : Palette::color(Token::textPrimary);
  // Selected goes before pressed, so pressing a selected entry changes nothing in its look.
  const QColor background = isSelected_ ? Palette::tint(Token::accent)
                            : pressed   ? Palette::color(Token::fill)
                                        : QColor(Qt::transparent);
  // Opacity stays 1, so the entry is painted straight onto the widget, without a layer.
  paintButton(painter, bounds, shape(), {foreground, background, 1.0}, [&](QPainter& target) {
    target.setPen(foreground);
    // Takes off the same padding that sizeHint() added, so the caption gets the width it was
    // measured for.
    CaptureEntryLabelStyle::paint(target, bounds.adjusted(entryPadding, 0, -entryPadding, 0), label);
  });
}

// Primary

QSize CapturePrimaryButtonStyle::sizeHint(const ButtonLabel& label) const {
  return paddedSize(rowLabelSize(label, textFont(TextStyle::body, QFont::DemiBold)), 14, 34);
}

// A disabled button changes both its text and its background, but the dimming depends on pressed
// alone.
void CapturePrimaryButtonStyle::paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
                                      bool pressed) const {
  const Look look{enabled ? Palette::color(Token::card) : Palette::color(Token::textSecondary),
                  enabled ? Palette::color(Token::accent) : Palette::color(Token::fill), pressed ? 0.8 : 1.0};
  // The label goes through target, not painter: when pressed, target paints the layer that is
  // dimmed as a whole.
  paintButton(painter, bounds, shape(), look, [&](QPainter& target) {
    paintRowLabel(target, bounds, label, textFont(TextStyle::body, QFont::DemiBold), look.foreground);
  });
}

// Secondary

QSize CaptureSecondaryButtonStyle::sizeHint(const ButtonLabel& label) const {
  // Must choose the same font as paint() does, or the label is measured for one size and drawn in
  // another.
  const QFont font = textFont(compact_ ? TextStyle::caption : TextStyle::body);
  // A label 60 wide asks for a width of 76 when compact and 88 otherwise.
  return paddedSize(rowLabelSize(label, font), compact_ ? 8 : 14, compact_ ? 22 : 34);
}

// The enabled state is left unnamed because it does not change this look.
void CaptureSecondaryButtonStyle::paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool,
                                        bool pressed) const {
  const Look look{Palette::color(Token::textPrimary), Palette::color(Token::fill), pressed ? 0.75 : 1.0};
  paintButton(painter, bounds, shape(), look, [&](QPainter& target) {
    paintRowLabel(target, bounds, label, textFont(compact_ ? TextStyle::caption : TextStyle::body), look.foreground);
  });
}

// Chip

QSize CaptureChipButtonStyle::sizeHint(const ButtonLabel& label) const {
  // The on state plays no part in the size: a label 60 wide asks for 80 by 30 either way.
  return paddedSize(rowLabelSize(label, textFont(TextStyle::callout)), 10, 30);
}

void CaptureChipButtonStyle::paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool,
                                   bool pressed) const {
  // On, text and background both come from the accent, the background as its tint; off, they are
  // the primary text on the plain fill.
  const Look look{isOn_ ? Palette::color(Token::accent) : Palette::color(Token::textPrimary),
                  isOn_ ? Palette::tint(Token::accent) : Palette::color(Token::fill), pressed ? 0.75 : 1.0};
  paintButton(painter, bounds, shape(), look, [&](QPainter& target) {
    paintRowLabel(target, bounds, label, textFont(TextStyle::callout), look.foreground);
  });
}

// Shortcut field

QSize ShortcutFieldButtonStyle::sizeHint(const ButtonLabel& label) const {
  // The border is not counted, so a field with the same label keeps its size when listening starts
  // and the border grows from 1 to 2.
  return paddedSize(rowLabelSize(label, textFont(TextStyle::callout)), 10, 30);
}

void ShortcutFieldButtonStyle::paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool,
                                     bool pressed) const {
  const Look look{isListening_ ? Palette::color(Token::accent) : Palette::color(Token::textPrimary),
                  isListening_ ? Palette::tint(Token::accent) : Palette::color(Token::fill), pressed ? 0.75 : 1.0};
  const double borderWidth = isListening_ ? 2 : 1;
  const QColor border = isListening_ ? Palette::color(Token::accent) : Palette::color(Token::hairline);
  paintButton(painter, bounds, shape(), look, [&](QPainter& target) {
    // Drawn inside the callback so that the border lies over the background, under the label, and
    // is dimmed with both while pressed.
    target.fillPath(shape().borderBand(bounds, borderWidth), border);
    paintRowLabel(target, bounds, label, textFont(TextStyle::callout), look.foreground);
  });
}

// Segment

QSize SegmentButtonStyle::sizeHint(const ButtonLabel& label) const {
  // Lower than a chip at 24, with the same font and side padding.
  return paddedSize(rowLabelSize(label, textFont(TextStyle::callout)), 10, 24);
}

void SegmentButtonStyle::paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
                               bool pressed) const {
  // Disabled goes before selected here too, while the background below follows the selection
  // alone, so a disabled chosen segment keeps its accent fill.
  const QColor foreground = !enabled      ? Palette::color(Token::textTertiary)
                            : isSelected_ ? Palette::color(Token::card)
                                          : Palette::color(Token::textPrimary);
  const QColor background = isSelected_ ? Palette::color(Token::accent) : QColor(Qt::transparent);
  // An unselected segment has a fully transparent background, which paintButton() does not fill,
  // so pressing it dims only its label.
  paintButton(painter, bounds, shape(), {foreground, background, pressed ? 0.75 : 1.0}, [&](QPainter& target) {
    paintRowLabel(target, bounds, label, textFont(TextStyle::callout), foreground);
  });
}

// Round

QSize CaptureRoundButtonStyle::sizeHint(const ButtonLabel&) const { return QSize(side, side); }

// The label is centred in the bounds without a check of its width, so a long title would reach
// past the circle.
void CaptureRoundButtonStyle::paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool,
                                    bool pressed) const {
  const Look look{Palette::color(Token::textSecondary), Palette::color(Token::fill), pressed ? 0.75 : 1.0};
  paintButton(painter, bounds, shape(), look, [&](QPainter& target) {
    // The symbol's side follows this font's pixel size, not the button's side.
    paintRowLabel(target, bounds, label, systemFont(11, QFont::Bold), look.foreground);
  });
}

}  // namespace quorvel
