#pragma once
// The search shortcut's section of the settings: the recorder, the reason a shortcut was refused (only
// while there is one) and a hint that changes while a combination is awaited.
#include <QGroupBox>

#include <memory>
#include <vector>

#include "ProductUI/Models/Search/SearchShortcutModel.h"

class QLabel;

namespace quorvel {

class ShortcutRecorderView;

class SearchShortcutSection final : public QGroupBox {
 public:
  explicit SearchShortcutSection(std::shared_ptr<SearchShortcutModel> model, QWidget* parent = nullptr);
  ~SearchShortcutSection() override;

  ShortcutRecorderView* recorder() const { return recorder_; }
  QLabel* problem() const { return problem_; }
  QLabel* hint() const { return hint_; }

 private:
  void update();

  std::shared_ptr<SearchShortcutModel> model_;
  ShortcutRecorderView* recorder_ = nullptr;
  QLabel* problem_ = nullptr;
  QLabel* hint_ = nullptr;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
