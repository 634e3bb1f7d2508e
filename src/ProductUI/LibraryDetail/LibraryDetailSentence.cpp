#include "ProductUI/LibraryDetail/LibraryDetailSentence.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"

namespace quorvel {

LibraryDetailSentence::LibraryDetailSentence(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  sentence_ = new TokenLabel(Palette::Token::textSecondary, TextStyle::callout, this);
  sentence_->setWordWrap(true);
  column->addWidget(sentence_);
  tryAgainButton_ = new QPushButton(QString::fromStdString(L10n::Library::tryAgain().resolved()), this);
  tryAgainButton_->hide();
  connect(tryAgainButton_, &QPushButton::clicked, this, [this] {
    if (tryAgain_) tryAgain_();
  });
  column->addWidget(tryAgainButton_, 0, Qt::AlignLeft);
}

void LibraryDetailSentence::present(const LocalizedText& sentence, std::function<void()> tryAgain) {
  sentence_->setText(QString::fromStdString(sentence.resolved()));
  tryAgain_ = std::move(tryAgain);
  tryAgainButton_->setVisible(static_cast<bool>(tryAgain_));
}

}  // namespace quorvel
