/*
 * Gives settings panes a common background, margins and spacing, and adds form sections to them. A
 * pane calls makeSettingsColumn() first and passes the returned column to addSettingsSection().
 */
#include "ProductUI/Widgets/Settings/SettingsForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include "ProductUI/Widgets/Look/AppearanceInForce.h"

namespace quorvel {

QVBoxLayout* makeSettingsColumn(QWidget& pane) {
  pane.setAutoFillBackground(true);
  Palette::setTokenColor(pane, QPalette::Window, Palette::Token::window);
  auto* column = new QVBoxLayout(&pane);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(14);
  return column;
}

QFormLayout* addSettingsSection(QVBoxLayout& column, const QString& title) {
  // Made without a parent; adding it to the column hands it to the pane, which then owns it.
  auto* section = new QGroupBox(title);
  column.addWidget(section);
  auto* rows = new QFormLayout(section);
  rows->setRowWrapPolicy(QFormLayout::WrapLongRows);
  return rows;
}

}  // namespace quorvel
