#pragma once
// The look the settings panes share: a column on the window colour, and titled groups of rows.
#include <QString>

class QFormLayout;
class QVBoxLayout;
class QWidget;

namespace quorvel {

// Lays the pane out as a column of sections.
QVBoxLayout* makeSettingsColumn(QWidget& pane);
// A new titled section at the end of the column; an empty title draws none.
QFormLayout* addSettingsSection(QVBoxLayout& column, const QString& title);

}  // namespace quorvel
