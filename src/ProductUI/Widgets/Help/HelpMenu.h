#pragma once
// The Help menu: a search field at its top whose typing lists the best ten help topics below it, then the
// Help, Show Welcome Again and About commands, About last. Choosing a topic opens the help window on it
// on a later turn.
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

 private:
  void search(const QString& text);

  std::shared_ptr<const HelpMenuSearcher> searcher_;
  QLineEdit* field_ = nullptr;
  QAction* resultsEnd_ = nullptr;
  std::vector<QAction*> results_;
};

}  // namespace quorvel
