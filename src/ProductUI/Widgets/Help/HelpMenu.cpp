#include "ProductUI/Widgets/Help/HelpMenu.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidgetAction>

#include <string>
#include <utility>

#include "ProductUI/Models/Help/HelpMenuSearcher.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Help/ShellCommands.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

HelpMenu::HelpMenu(const QString& title, std::shared_ptr<const HelpMenuSearcher> searcher,
                   const ShellCommands& commands, QWidget* parent)
    : QMenu(title, parent), searcher_(std::move(searcher)) {
  auto* fieldAction = new QWidgetAction(this);
  fieldAction_ = fieldAction;
  field_ = new QLineEdit(this);
  field_->setClearButtonEnabled(true);
  field_->setPlaceholderText(shown(L10n::Shell::helpSearchPrompt()));
  field_->setAccessibleName(shown(L10n::Shell::helpSearchLabel()));
  field_->installEventFilter(this);
  fieldAction->setDefaultWidget(field_);
  addAction(fieldAction);
  resultsEnd_ = addSeparator();
  addAction(commands.help());
  addAction(commands.welcome());
  addSeparator();
  addAction(commands.about());
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) { search(text); });
  // The field takes the typing as soon as the menu opens; the query kept from last time is selected,
  // so that what is typed replaces it while its topics stay listed.
  connect(this, &QMenu::aboutToShow, this, [this] {
    QTimer::singleShot(0, field_, [this] {
      field_->setFocus(Qt::PopupFocusReason);
      field_->selectAll();
    });
  });
}

QAction* HelpMenu::belowField() const {
  const QList<QAction*> items = actions();
  for (qsizetype index = items.indexOf(fieldAction_) + 1; index < items.size(); ++index) {
    QAction* item = items[index];
    if (!item->isSeparator() && item->isVisible() && item->isEnabled()) return item;
  }
  return nullptr;
}

// The menu itself would take Down from the field to the field's own item, and Return to nothing.
bool HelpMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched != field_ || event->type() != QEvent::KeyPress) return QMenu::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool choose = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (key != Qt::Key_Down && !choose) return QMenu::eventFilter(watched, event);
  QAction* target = choose ? (results_.empty() ? nullptr : results_.front()) : belowField();
  if (target == nullptr) return true;
  setActiveAction(target);
  if (choose) {
    // Chosen as the menu chooses any item: the menus close, then the topic opens.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
  }
  return true;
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
