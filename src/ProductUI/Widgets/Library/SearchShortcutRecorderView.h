#pragma once
// The search shortcut as a button in the settings: pressing it records the next key combination typed
// (the search panel's shortcut is suspended meanwhile), a second button cancels a recording or brings
// the default back. Every decision is the search shortcut model's.
#include <functional>
#include <memory>

#include <QWidget>

#include "CaptureBar/Keys/KeyCombination.h"
#include "ProductUI/Models/Search/SearchShortcutModel.h"

namespace quorvel {

class StyledButton;

// The invisible catcher that holds the keys while recording: it reports each combination typed (not
// its repeats) and a cancel (plain Escape, or the keys going elsewhere). Made by the recorder's owner.
struct ShortcutCatching {
  std::function<bool(const KeyCombination&)> onCombination;
  std::function<void()> onCancel;
};
using ShortcutCatcherFactory = std::function<QWidget*(ShortcutCatching actions, QWidget* parent)>;

class SearchShortcutRecorderView final : public QWidget {
 public:
  SearchShortcutRecorderView(std::shared_ptr<SearchShortcutModel> model, ShortcutCatcherFactory catcher,
                             QWidget* parent = nullptr);
  ~SearchShortcutRecorderView() override;

  // The combination's modifier names followed by its key's name.
  QString displayText() const;
  StyledButton* shortcutButton() const { return shortcut_; }
  // Cancel while recording, restore when the shortcut is not the default; null otherwise.
  StyledButton* secondButton() const { return second_; }
  QWidget* catcher() const { return catcher_; }

 private:
  void update();

  std::shared_ptr<SearchShortcutModel> model_;
  ShortcutCatcherFactory makeCatcher_;
  StyledButton* shortcut_ = nullptr;
  StyledButton* second_ = nullptr;
  QWidget* catcher_ = nullptr;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
