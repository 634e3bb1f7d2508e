/*
 * Builds the text, the drag handle and the buttons once, then keeps them in step with the models
 * through two observers. A change in the window model runs followEditor() and then sync(); a
 * change in the editor it holds runs sync() alone. sync() reads the present state afresh, and
 * remembered values spare it from wording the caption and the Done button again when nothing in
 * them has changed. Clicks go straight to the window model: revert and Done as plain calls, copy,
 * save copy and share as spawned tasks.
 */
#include "ProductUI/Widgets/Markup/MarkupStatusBar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPaintEvent>

#include <string>
#include <utility>

#include "Markup/Window/MarkupWindowModel.h"
#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/FileDragHandle.h"
#include "ProductUI/Widgets/Look/MarkupButtonStyles.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Markup/MarkupDragSource.h"
#include "ProductUI/Widgets/Markup/MarkupEditorAnchors.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

using Palette::Token;

constexpr int statusSpacing = 6;
constexpr int statusSideMargin = 12;
constexpr int statusVerticalMargin = 8;
constexpr int doneLeadingGap = 6;

QString statusHelp(const LocalizedText& action, const std::string& key) {
  return shown(L10n::Capture::withKey(action, key));
}

}  // namespace

MarkupStatusBar::MarkupStatusBar(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model,
                                 std::shared_ptr<MarkupEditorAnchors> anchors, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  setMinimumHeight(minimumBarHeight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(statusSideMargin, statusVerticalMargin, statusSideMargin, statusVerticalMargin);
  layout->setSpacing(statusSpacing);
  information_ = new TokenLabel(Token::textSecondary, TextStyle::caption, this);
  information_->setWordWrap(true);
  information_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  // The stretch gives the text the spare width and so pushes the handle and the buttons to the
  // trailing edge.
  layout->addWidget(information_, 1);
  handle_ = new FileDragHandle(shown(L10n::Markup::drag()), this);
  auto* handleLayout = new QHBoxLayout(handle_);
  // Without margins the drag layer covers the whole handle, so a press near its edge counts too.
  handleLayout->setContentsMargins(0, 0, 0, 0);
  dragSource_ = new MarkupDragSource(mainExecutor, model_, handle_);
  dragSource_->setToolTip(shown(L10n::Markup::dragHelp()));
  handleLayout->addWidget(dragSource_);
  layout->addWidget(handle_);

  // Appends to the layout at once, so the order of the calls is the order of the buttons on the
  // bar.
  const auto barButton = [this, layout](const LocalizedText& title, const QString& help) {
    auto* button = new StyledButton({shown(title), {}}, std::make_unique<MarkupBarButtonStyle>(), this);
    button->setToolTip(help);
    layout->addWidget(button);
    return button;
  };
  // For commands that letter() has a value for: the result is dereferenced as it is.
  const auto upper = [](MarkupCommand command) { return QString::fromUtf8(*letter(command)).toUpper().toStdString(); };
  revert_ = barButton(L10n::Markup::revert(), statusHelp(L10n::Markup::revert(), upper(MarkupCommand::revert)));
  connect(revert_, &QAbstractButton::clicked, this, [this] { model_->revertToOriginal(); });
  copy_ = barButton(L10n::Markup::copy(), statusHelp(L10n::Markup::copy(), L10n::Shell::keyCaps("⌃C")));
  saveCopy_ = barButton(L10n::Markup::saveCopy(), statusHelp(L10n::Markup::saveCopy(), upper(MarkupCommand::saveCopy)));
  share_ = barButton(L10n::Markup::share(), statusHelp(L10n::Markup::share(), upper(MarkupCommand::share)));
  // Takes the operation as a member pointer, so that the three buttons share one connection. The
  // executor is held by reference and must outlive the bar.
  const auto startTask = [this, &mainExecutor](StyledButton* button, Task<void> (MarkupWindowModel::*operation)()) {
    connect(button, &QAbstractButton::clicked, this, [this, &mainExecutor, operation] {
      // The task holds the model itself, not the bar, so an operation under way does not need the
      // bar to stay.
      spawn(mainExecutor, [model = model_, operation] { return ((*model).*operation)(); });
    });
  };
  startTask(copy_, &MarkupWindowModel::copy);
  startTask(saveCopy_, &MarkupWindowModel::saveCopy);
  startTask(share_, &MarkupWindowModel::share);
  // An empty widget at the Share button's top left corner marks the place for the picker. As a
  // child of the button it goes with it, which empties the guarded pointer in the anchors.
  auto* shareAnchor = new QWidget(share_);
  shareAnchor->setGeometry(0, 0, 0, 0);
  if (anchors) anchors->share = shareAnchor;

  // Made without a title; sync() words it, as Done or as closing anyway.
  done_ = new StyledButton({}, std::make_unique<CapturePrimaryButtonStyle>(), this);
  connect(done_, &QAbstractButton::clicked, this, [this] { model_->done(); });
  layout->addSpacing(doneLeadingGap);
  layout->addWidget(done_);

  modelToken_ = model_->observe([this] {
    // First, so that the editor now open is the one observed by the time its state is shown.
    followEditor();
    sync();
  });
  // Brings the bar to the model's present state without waiting for a change.
  followEditor();
  sync();
}

MarkupStatusBar::~MarkupStatusBar() = default;

void MarkupStatusBar::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Palette::color(Token::card));
  // Painted after the card colour, which would otherwise cover this line along the top edge.
  painter.fillRect(QRect(0, 0, width(), 1), Palette::color(Token::hairline));
}

// Moves the observation to the editor the window model holds now. With the same editor, or none
// before and none now, it returns early and keeps the token. The editor is remembered weakly, so
// the bar does not keep a closed one alive.
void MarkupStatusBar::followEditor() {
  const std::shared_ptr<MarkupEditorModel> editor = model_->editor();
  if (editor == observedEditor_.lock()) return;
  observedEditor_ = editor;
  editorToken_ = editor ? editor->observe([this] { sync(); }) : Observers::Token();
}

void MarkupStatusBar::sync() {
  // A shared pointer held to the end, so the editor cannot go while its state is read.
  const std::shared_ptr<MarkupEditorModel> editor = model_->editor();
  syncInformation(editor.get());
  handle_->setEnabled(editor != nullptr);
  // Hidden rather than just disabled, so that without a picture no pointer entry or press asks for
  // a file.
  dragSource_->setVisible(editor != nullptr);
  revert_->setEnabled(editor && editor->canRevert());
  for (StyledButton* button : {copy_, saveCopy_, share_}) button->setEnabled(editor != nullptr);
  const bool closesAnyway = model_->closesWithoutSaving();
  // The title and the tooltip change together, when the flag differs from the one they were last
  // worded for.
  if (wordedClosesAnyway_ != closesAnyway) {
    const LocalizedText doneTitle = closesAnyway ? L10n::Markup::closeAnyway() : L10n::Markup::done();
    done_->setLabel({shown(doneTitle), {}});
    done_->setToolTip(statusHelp(doneTitle, L10n::Capture::escapeKey().resolved()));
    wordedClosesAnyway_ = closesAnyway;
  }
}

// The first that applies: a storage problem, the busy text, the notice, the picture's caption.
void MarkupStatusBar::syncInformation(const MarkupEditorModel* editor) {
  QString text;
  Token token = Token::textSecondary;
  if (editor && editor->saveProblem()) {
    // The flag that words the Done button also picks the text here, so the two agree on what Done
    // will do.
    text = shown(model_->closesWithoutSaving() ? L10n::Markup::saveProblemOnDone(*editor->saveProblem())
                                               : L10n::Markup::saveProblem(*editor->saveProblem()));
    token = Token::error;
  } else if (model_->isBusy()) {
    text = shown(L10n::Markup::busy());
  } else if (model_->notice()) {
    text = shown(L10n::Markup::notice(*model_->notice()));
    if (L10n::Markup::isProblem(*model_->notice())) token = Token::error;
  } else if (editor) {
    const MarkupDocument& document = editor->document();
    // The crop decides when there is one: a 1000 by 800 picture cropped to 400 by 300 is captioned
    // 400 by 300.
    const MarkupPixelSize size = document.crop ? document.crop->size() : editor->picture().pixelSize;
    const CaptionFor captionFor{size.width, size.height, std::int64_t(document.annotations.size())};
    // Size and count are all the caption depends on: a fourth annotation after three words it
    // again, while moving one reuses caption_.
    if (wordedCaption_ != captionFor) {
      caption_ = shown(L10n::Markup::caption(captionFor.width, captionFor.height, captionFor.annotations));
      wordedCaption_ = captionFor;
    }
    text = caption_;
  }
  // Editor changes can come often, so the label is touched when its text or colour really differs.
  if (information_->text() != text) information_->setText(text);
  if (information_->token() != token) information_->setToken(token);
}

}  // namespace quorvel
