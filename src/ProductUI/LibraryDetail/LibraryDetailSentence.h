#pragma once
// Why a detail shows no text: one sentence, wrapped onto as many lines as it needs, and where a new
// attempt can help a Try Again button under it, at the leading edge.
#include <functional>

#include <QWidget>

#include "ProductUI/Models/Texts/LocalizedText.h"

class QLabel;
class QPushButton;

namespace quorvel {

class LibraryDetailSentence final : public QWidget {
 public:
  explicit LibraryDetailSentence(QWidget* parent = nullptr);

  // Without `tryAgain` the sentence stands alone.
  void present(const LocalizedText& sentence, std::function<void()> tryAgain);

  QLabel* sentence() const { return sentence_; }
  QPushButton* tryAgainButton() const { return tryAgainButton_; }

 private:
  QLabel* sentence_ = nullptr;
  QPushButton* tryAgainButton_ = nullptr;
  std::function<void()> tryAgain_;
};

}  // namespace quorvel
