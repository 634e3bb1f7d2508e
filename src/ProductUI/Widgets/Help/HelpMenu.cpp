#include "ProductUI/Widgets/Help/HelpMenu.h"

#include <QLineEdit>
#include <QTimer>
#include <QWidgetAction>

#include <string>
#include <utility>

#include "ProductUI/Models/Help/HelpMenuSearcher.h"
#include "ProductUI/Models/Texts/ShellTexts.h"
#include "ProductUI/Widgets/Help/ShellCommands.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

HelpMenu::HelpMenu(const QString& title, std::shared_ptr<const HelpMenuSearcher> searcher,
                   const ShellCommands& commands, QWidget* parent)
    : QMenu(title, parent), searcher_(std::move(searcher)) {
  auto* fieldAction = new QWidgetAction(this);
  field_ = new QLineEdit(this);
  field_->setClearButtonEnabled(true);
  field_->setPlaceholderText(shown(L10n::Shell::helpSearchPrompt()));
  field_->setAccessibleName(shown(L10n::Shell::helpSearchLabel()));
  fieldAction->setDefaultWidget(field_);
  addAction(fieldAction);
  resultsEnd_ = addSeparator();
  addAction(commands.help());
  addAction(commands.welcome());
  addSeparator();
  addAction(commands.about());
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) { search(text); });
  // The field takes the typing as soon as the menu opens.
  connect(this, &QMenu::aboutToShow, this, [this] {
    QTimer::singleShot(0, field_, [this] { field_->setFocus(Qt::PopupFocusReason); });
  });
}

void HelpMenu::search(const QString& text) {
  for (QAction* result : results_) {
    removeAction(result);
    result->deleteLater();
  }
  results_.clear();
  searcher_->searchForItems(text.toStdString(), resultLimit, [this](std::vector<std::string> items) {
    for (const std::string& item : items) {
      const std::vector<std::string> titles = searcher_->localizedTitles(item);
      if (titles.empty()) continue;
      auto* result = new QAction(QString::fromStdString(titles.front()), this);
      connect(result, &QAction::triggered, this, [searcher = searcher_, item] { searcher->performAction(item); });
      insertAction(resultsEnd_, result);
      results_.push_back(result);
    }
  });
}

}  // namespace quorvel
