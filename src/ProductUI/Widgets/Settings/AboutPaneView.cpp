/*
 * Builds the pane's two sections and fills the second from the model's list of packages. The
 * privacy lines are made once, in the constructor, while showList() rebuilds the package rows at
 * each change the model reports. Showing the pane calls the model's begin(), and what that brings
 * arrives through the observer.
 */
#include "ProductUI/Widgets/Settings/AboutPaneView.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ProductUI/Models/Help/HelpContent.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Look/NoteLabel.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Settings/LicenceTextBox.h"
#include "ProductUI/Widgets/Settings/SettingsForm.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {

AboutPaneView::AboutPaneView(std::shared_ptr<AboutSettingsModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  namespace Shell = L10n::Shell;
  const std::string& product = model_->productName();
  auto* column = makeSettingsColumn(*this);
  auto* privacy = addSettingsSection(*column, shown(Shell::settingsPrivacyTitle()));
  for (const LocalizedText& line : Shell::settingsPrivacy(product)) {
    privacy_.push_back(makeNoteLabel(this, Palette::Token::textPrimary, shown(line)));
    privacy->addRow(privacy_.back());
  }
  acknowledgements_ = addSettingsSection(*column, shown(Shell::settingsAcknowledgementsTitle()));
  acknowledgements_->addRow(
      makeNoteLabel(this, Palette::Token::textSecondary, shown(Shell::acknowledgementsIntro(product))));
  column->addStretch(1);
  // The token is the last member declared, so it is destroyed first, before the vectors that
  // showList() writes to.
  token_ = model_->acknowledgements().observe([this] { showList(); });
  // Shows what the model holds already, without waiting for a change.
  showList();
}

AboutPaneView::~AboutPaneView() = default;

void AboutPaneView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  model_->begin();
}

// Row 0, the introduction, stays; the rows after it are removed from the top. removeRow() deletes
// the widgets of a row, so the pointers in both vectors are stale from then on and are cleared
// before new ones go in.
void AboutPaneView::showList() {
  while (acknowledgements_->rowCount() > 1) acknowledgements_->removeRow(1);
  titles_.clear();
  licences_.clear();
  for (const Acknowledgement& package : model_->acknowledgements().get()) {
    auto* title = new QLabel(shown(HelpContent::line(package)), this);
    // Otherwise a label guesses the format and could take a name with angle brackets for rich
    // text.
    title->setTextFormat(Qt::PlainText);
    title->setFont(textFont(TextStyle::headline, QFont::DemiBold));
    acknowledgements_->addRow(title);
    auto* licence = new LicenceTextBox(
        QString::fromStdString(std::string(UnicodeText::trimmed(package.text, &UnicodeText::isWhiteSpace))),
        shown(L10n::Shell::acknowledgementText(package.name)), this);
    acknowledgements_->addRow(licence);
    titles_.push_back(title);
    licences_.push_back(licence->text());
  }
}

}  // namespace quorvel
