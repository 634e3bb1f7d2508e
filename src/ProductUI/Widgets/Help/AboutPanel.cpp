/*
 * Builds the whole dialog in its constructor as one column: the application's icon, the product
 * name, the version and a Close button. The texts are set once and not updated afterwards.
 */
#include "ProductUI/Widgets/Help/AboutPanel.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

constexpr int aboutIconSize = 64;

// Plain text is forced because QLabel otherwise guesses the format and could read a name
// containing tags as markup. The text can be selected with the mouse, so the version can be
// copied.
QLabel* aboutLine(QWidget* parent, const QString& text, const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignHCenter);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setFont(font);
  return label;
}

}  // namespace

AboutPanel::AboutPanel(const std::string& productName, const AppVersion& version, QWidget* parent)
    : QDialog(parent) {
  const QString name = QString::fromStdString(productName);
  setWindowTitle(shown(L10n::Shell::aboutTitle(productName)));
  // Closing this panel as the last open window must not make Qt quit the application.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 24, 32, 16);
  column->setSpacing(8);
  auto* icon = new QLabel(this);
  icon->setAlignment(Qt::AlignHCenter);
  icon->setPixmap(QApplication::windowIcon().pixmap(aboutIconSize, aboutIconSize));
  column->addWidget(icon);
  name_ = aboutLine(this, name, textFont(TextStyle::title2, QFont::DemiBold));
  column->addWidget(name_);
  version_ = aboutLine(this, shown(L10n::Shell::settingsVersion(version)), textFont(TextStyle::callout));
  column->addWidget(version_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->setCenterButtons(true);
  // Qt gives the standard Close button the reject role, so its click arrives as rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
}

}  // namespace quorvel
