#pragma once
// The Library pane of the settings: the search shortcut (when there is a shortcut model), one switch
// per kind of reading, and where the two library folders are with a button that shows each and a note
// when nothing could show it. Leaving the
// pane ends a shortcut recording, so that the old shortcut works again.
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "ProductUI/Models/Settings/LibrarySettingsModel.h"
#include "ProductUI/Models/Search/SearchShortcutModel.h"

class QCheckBox;
class QLabel;

namespace quorvel {

class SearchShortcutSection;
class ShortcutRecorderView;

class LibrarySettingsView final : public QWidget {
 public:
  LibrarySettingsView(std::shared_ptr<LibrarySettingsModel> model, std::shared_ptr<SearchShortcutModel> shortcut,
                      std::string home, QWidget* parent = nullptr);
  ~LibrarySettingsView() override;

  const std::vector<QCheckBox*>& switches() const { return switches_; }
  // Null without a shortcut model.
  ShortcutRecorderView* recorder() const;
  QLabel* problem() const;
  QLabel* hint() const;
  // Shown while nothing could show the folder last asked for.
  QLabel* revealFailure() const { return revealFailure_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void updateSwitches();

  std::shared_ptr<LibrarySettingsModel> model_;
  std::shared_ptr<SearchShortcutModel> shortcut_;
  SearchShortcutSection* shortcutSection_ = nullptr;
  std::vector<QCheckBox*> switches_;
  QLabel* revealFailure_ = nullptr;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
