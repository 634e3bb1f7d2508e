#pragma once
// The column beside a screenshot with the text read in it: the text itself, selectable, with Copy Text
// and the outcome of the last copy; while there is no text, the sentence that says why, with Try
// Again where a new reading can help. Follows the model and keeps no state of its own.
#include <memory>
#include <vector>

#include <QWidget>

#include "ProductUI/Models/Detail/LibraryShotDetailModel.h"
#include "QuorvelCore/Concurrency/Executor.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quorvel {

class LibraryDetailSentence;
class TokenLabel;

class LibraryShotTextPane final : public QWidget {
 public:
  static constexpr int width = 340;

  LibraryShotTextPane(Executor& mainExecutor, std::shared_ptr<LibraryShotDetailModel> model, QWidget* parent = nullptr);

  QPlainTextEdit* text() const { return text_; }
  QPushButton* copyButton() const { return copy_; }
  LibraryDetailSentence* sentence() const { return sentence_; }
  TokenLabel* notice() const { return notice_; }

 private:
  void follow();

  Executor& main_;
  std::shared_ptr<LibraryShotDetailModel> model_;
  QWidget* found_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QPushButton* copy_ = nullptr;
  TokenLabel* notice_ = nullptr;
  LibraryDetailSentence* sentence_ = nullptr;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
