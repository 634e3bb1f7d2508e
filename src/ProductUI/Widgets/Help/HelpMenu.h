#pragma once
// The Help menu: a search field at its top whose typing lists the best ten help topics below it, then the
// Help, Show Welcome Again and About commands, About last. Choosing a topic opens the help window on it
// on a later turn. The field takes the keys when the menu opens, with the last query selected so that
// typing replaces it; Down moves from the field onto the item below it and Return chooses the best
// topic.
#include <QMenu>

#include <memory>
#include <vector>

class QLineEdit;

namespace quorvel {

class HelpMenuSearcher;
class ShellCommands;

class HelpMenu final : public QMenu {
 public:
  static constexpr int resultLimit = 10;

  HelpMenu(const QString& title, std::shared_ptr<const HelpMenuSearcher> searcher, const ShellCommands& commands,
           QWidget* parent = nullptr);

  QLineEdit* searchField() const { return field_; }
  // The topics found for the field's text, best first.
  const std::vector<QAction*>& results() const { return results_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void search(const QString& text);
  // The first item below the field that can be chosen, if any.
  QAction* belowField() const;

  std::shared_ptr<const HelpMenuSearcher> searcher_;
  QLineEdit* field_ = nullptr;
  QAction* fieldAction_ = nullptr;
  QAction* resultsEnd_ = nullptr;
  std::vector<QAction*> results_;
};

}  // namespace quorvel
