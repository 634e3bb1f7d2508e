#include "ProductUI/LibraryDetail/DetailIconButton.h"

#include <QToolButton>

#include "ProductUI/Widgets/Look/SymbolIcon.h"

namespace quorvel {

namespace {

constexpr int detailIconSide = 16;

}  // namespace

QToolButton* makeDetailIconButton(const QString& symbol, const LocalizedText& title, QWidget* parent) {
  const QString name = QString::fromStdString(title.resolved());
  auto* button = new QToolButton(parent);
  setSymbolIcon(*button, symbol, detailIconSide, Palette::Token::textPrimary);
  button->setIconSize(QSize(detailIconSide, detailIconSide));
  button->setMinimumSize(20, 16);
  button->setAutoRaise(true);
  button->setAccessibleName(name);
  button->setToolTip(name.toHtmlEscaped());
  return button;
}

}  // namespace quorvel
