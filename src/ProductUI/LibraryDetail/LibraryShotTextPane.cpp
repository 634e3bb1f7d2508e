/*
 * Shows either the text read in a screenshot or a sentence explaining its absence, by building
 * both groups once and switching their visibility. The constructor creates the widgets, subscribes
 * to three model values and fills the pane; after that a change in any of them runs follow(),
 * which reads the whole state again. Copying and trying again are handed to the model, and their
 * results come back through the same values.
 */
#include "ProductUI/LibraryDetail/LibraryShotTextPane.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ProductUI/LibraryDetail/LibraryDetailHeading.h"
#include "ProductUI/LibraryDetail/LibraryDetailSentence.h"
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

namespace {

QString shotPaneText(const LocalizedText& text) { return QString::fromStdString(text.resolved()); }

}  // namespace

LibraryShotTextPane::LibraryShotTextPane(Executor& mainExecutor, std::shared_ptr<LibraryShotDetailModel> model,
                                         QWidget* parent)
    : QWidget(parent), main_(mainExecutor), model_(std::move(model)) {
  setFixedWidth(width);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  column->addWidget(new LibraryDetailHeading(shotPaneText(L10n::Library::shotTextTitle()), this));

  found_ = new QWidget(this);
  auto* foundColumn = new QVBoxLayout(found_);
  foundColumn->setContentsMargins(0, 0, 0, 0);
  foundColumn->setSpacing(8);
  auto* caption = new TokenLabel(Palette::Token::textSecondary, TextStyle::caption, found_);
  caption->setText(shotPaneText(L10n::Library::machineTextLabel()));
  foundColumn->addWidget(caption);
  text_ = new QPlainTextEdit(found_);
  text_->setReadOnly(true);
  text_->setFont(textFont(TextStyle::body));
  text_->setFrameShape(QFrame::NoFrame);
  text_->setBackgroundVisible(false);
  text_->viewport()->setAutoFillBackground(false);
  foundColumn->addWidget(text_, 1);
  auto* copyRow = new QHBoxLayout;
  copyRow->setSpacing(10);
  copy_ = new QPushButton(shotPaneText(L10n::Library::copyText()), found_);
  // The click shows nothing by itself; the outcome beside the button is whatever follow() later
  // reads from the model's notice.
  connect(copy_, &QPushButton::clicked, this, [this] { model_->copyText(); });
  copyRow->addWidget(copy_, 0, Qt::AlignBaseline);
  notice_ = new TokenLabel(Palette::Token::textSecondary, TextStyle::callout, found_);
  copyRow->addWidget(notice_, 1, Qt::AlignBaseline);
  foundColumn->addLayout(copyRow);
  column->addWidget(found_, 1);

  sentence_ = new LibraryDetailSentence(this);
  column->addWidget(sentence_);
  // While the text group is visible, its stretch of 1 takes the spare height. Once it is hidden,
  // this spacer takes it and holds the sentence at the top.
  column->addStretch(0);

  tokens_.push_back(model_->textState().observe([this] { follow(); }));
  tokens_.push_back(model_->lines().observe([this] { follow(); }));
  tokens_.push_back(model_->notice().observe([this] { follow(); }));
  follow();
}

void LibraryShotTextPane::follow() {
  const LibraryShotTextState state = model_->textState().get();
  const bool found = state == LibraryShotTextState::found;
  found_->setVisible(found);
  if (found) {
    const QString plain = QString::fromStdString(model_->plainText());
    // Setting the text drops the selection and the scroll position, and follow() also runs when
    // just the notice changes, as after a copy, so equal text is left in place.
    if (text_->toPlainText() != plain) text_->setPlainText(plain);
  }
  const std::optional<LibraryShotNotice>& notice = model_->notice().get();
  notice_->setText(notice ? shotPaneText(L10n::Library::detailNotice(*notice)) : QString());
  // An empty optional equals no notice value, so having no notice falls to the secondary colour.
  notice_->setToken(notice == LibraryShotNotice::copyFailed ? Palette::Token::error : Palette::Token::textSecondary);

  const std::optional<LocalizedText> why = L10n::Library::shotText(state);
  sentence_->setVisible(!found && why.has_value());
  if (found || !why) return;
  std::function<void()> tryAgain;
  // Other states pass an empty function on to present(). The spawned lambda captures the model's
  // shared pointer and not the pane, so the model stays alive while the new reading runs.
  if (state == LibraryShotTextState::failed || state == LibraryShotTextState::notRead) {
    // Runs to its end even when the detail goes away; the outcome arrives as a changed item.
    tryAgain = [this, model = model_] { spawn(main_, [model] { return model->tryAgain(); }); };
  }
  sentence_->present(*why, std::move(tryAgain));
}

}  // namespace quorvel
