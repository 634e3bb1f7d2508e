/*
 * The whole row is settled in the constructor: it takes the name and keys as they are at that
 * moment and observes nothing, so a changed shortcut needs a new row. The labels and caps draw
 * themselves as child widgets, and the paint handler adds just the band behind them.
 */
#include "ProductUI/Widgets/Settings/ShortcutRowView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Settings/KeyCapsView.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

// A token label, so that the text takes the new colour when the appearance changes.
QLabel* rowText(QWidget* parent, const QString& text, Palette::Token color) {
  auto* label = new TokenLabel(color, parent);
  label->setText(text);
  return label;
}

}  // namespace

ShortcutRowView::ShortcutRowView(const LocalizedText& name, const std::optional<ShortcutKeys>& keys, QWidget* parent)
    : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(12);
  name_ = rowText(this, shown(name), Palette::Token::textPrimary);
  row->addWidget(name_, 0, Qt::AlignVCenter);
  // This spacer takes the spare width, which keeps the name and the caps at opposite edges.
  row->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  // Exactly one of keyCaps_ and notRegistered_ is set here; the other stays null, so callers check
  // before using either.
  if (keys) {
    keyCaps_ = new KeyCapsView(*keys, this);
    row->addWidget(keyCaps_, 0, Qt::AlignVCenter);
  } else {
    notRegistered_ = rowText(this, shown(L10n::Shell::shortcutNotRegistered()), Palette::Token::warning);
    row->addWidget(notRegistered_, 0, Qt::AlignVCenter);
  }
}

void ShortcutRowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(continuousRoundedRect(QRectF(rect()), cornerRadius), Palette::color(Palette::Token::fill));
}

}  // namespace quorvel
