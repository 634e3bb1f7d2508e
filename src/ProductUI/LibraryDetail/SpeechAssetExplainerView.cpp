/*
 * Builds its widgets anew on each change of the model's phase, so nothing on screen is carried
 * from one phase to the next. rebuild retires the old content, clears the member pointers and
 * makes what the phase calls for. The accessors therefore give null or an empty string for
 * whatever the phase lacks, and a pointer taken from them must not be kept past the next change.
 * Presses go to the model or to the owner's tryAgain; the view itself changes only when the phase
 * does.
 */
#include "ProductUI/LibraryDetail/SpeechAssetExplainerView.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Widgets/Look/Card.h"
#include "ProductUI/Widgets/Look/NoteLabel.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

namespace {

// A fraction that is no finite number tells as little as none: the view offers to check again.
SpeechAssetPhase explainedPhase(SpeechAssetPhase phase) {
  // Has to happen before the progress bar is filled: std::clamp passes NaN through, and rounding
  // it to an integer has no defined result.
  if (phase.kind == SpeechAssetPhase::Kind::installing && phase.fraction && !std::isfinite(*phase.fraction))
    phase.fraction.reset();
  return phase;
}

}  // namespace

SpeechAssetExplainerView::SpeechAssetExplainerView(Executor& mainExecutor, std::shared_ptr<SpeechAssetModel> model,
                                                   std::string locale, std::function<void()> tryAgain, QWidget* parent)
    : QWidget(parent),
      main_(mainExecutor),
      model_(std::move(model)),
      locale_(std::move(locale)),
      tryAgain_(std::move(tryAgain)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Maximum keeps the view from growing taller than its content when the surrounding layout has
  // height to spare.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  tokens_.push_back(model_->phase().observe([this] { rebuild(); }));
  rebuild();
}

SpeechAssetExplainerView::~SpeechAssetExplainerView() = default;

QString SpeechAssetExplainerView::sentence() const { return sentence_ ? sentence_->text() : QString(); }

void SpeechAssetExplainerView::rebuild() {
  // Later: the button pressed may be the one whose click brought the change.
  if (content_) {
    // Deletion waits for the event loop, so the old content is hidden now or it would show
    // together with the new.
    content_->hide();
    content_->deleteLater();
  }
  // Cleared before the early return for checking, or the accessors would go on handing out widgets
  // that are about to be deleted.
  content_ = nullptr;
  card_ = nullptr;
  sentence_ = nullptr;
  progress_ = nullptr;
  button_ = nullptr;
  const SpeechAssetPhase phase = explainedPhase(model_->phase().get());
  if (phase.kind == SpeechAssetPhase::Kind::checking) return;

  const std::optional<LocalizedText> phaseSentence = L10n::Library::speechSentence(phase);
  const QString phaseText = phaseSentence ? shown(phaseSentence->inLocale(locale_)) : QString();
  // Made only after the return for checking, since it has no parent until a case below gives it to
  // the card or makes it the content.
  auto* stack = new QWidget;
  auto* column = new QVBoxLayout(stack);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // Each phase adds at most one button, because button_ can hold only one.
  const auto addButton = [this, column, stack](const LocalizedText& text, std::function<void()> action) {
    button_ = new QPushButton(shown(text.inLocale(locale_)), stack);
    connect(button_, &QPushButton::clicked, this, std::move(action));
    column->addWidget(button_, 0, Qt::AlignLeft);
  };

  switch (phase.kind) {
    case SpeechAssetPhase::Kind::missing:
    // Both phases get the same card; a failure adds its sentence in the error colour above the
    // button. When the files are merely missing, sentence_ stays null and sentence() is empty.
    case SpeechAssetPhase::Kind::failed: {
      auto* title = new QLabel(shown(L10n::Library::speechTitle().inLocale(locale_)), stack);
      title->setTextFormat(Qt::PlainText);
      title->setFont(textFont(TextStyle::headline));
      column->addWidget(title);
      const std::string language = L10n::Library::languageName(model_->language(), locale_);
      for (const LocalizedText& text :
           {L10n::Library::speechWhat(language), L10n::Library::speechFrom(), L10n::Library::speechPrivate()}) {
        column->addWidget(makeNoteLabel(stack, Palette::Token::textPrimary, shown(text.inLocale(locale_))));
      }
      if (phase.kind == SpeechAssetPhase::Kind::failed) {
        sentence_ = makeNoteLabel(stack, Palette::Token::error, phaseText);
        column->addWidget(sentence_);
      }
      column->addSpacing(2);
      addButton(L10n::Library::speechButton(), [this] { model_->explainedButtonPressed(); });
      card_ = new Card(Card::standardInsets, stack);
      content_ = card_;
      break;
    }
    case SpeechAssetPhase::Kind::installing:
      sentence_ = makeNoteLabel(stack, Palette::Token::textSecondary, phaseText);
      column->addWidget(sentence_);
      if (!phase.fraction) {
        // The model is passed to the coroutine as a parameter, not captured: parameters are copied
        // into the coroutine's frame, while captures would die with the temporary lambda at the
        // first suspension. The copied shared pointer also keeps the model alive if the view goes
        // first.
        addButton(L10n::Library::speechCheckAgain(), [this] {
          // Not tied to the view: the check runs to its end.
          spawn(main_,
                [](std::shared_ptr<SpeechAssetModel> model) -> Task<void> { co_await model->refresh(); }(model_));
        });
      } else {
        progress_ = new QProgressBar(stack);
        progress_->setRange(0, progressSteps);
        progress_->setTextVisible(false);
        // A fraction of 0.4567 gives 457 steps; values outside 0 to 1 stop at the ends of the bar.
        progress_->setValue(static_cast<int>(std::lround(std::clamp(*phase.fraction, 0.0, 1.0) * progressSteps)));
        progress_->setAccessibleName(shown(L10n::Library::speechProgress().inLocale(locale_)));
        column->addWidget(progress_);
      }
      content_ = stack;
      break;
    case SpeechAssetPhase::Kind::installed:
      sentence_ = makeNoteLabel(stack, Palette::Token::textSecondary, phaseText);
      column->addWidget(sentence_);
      addButton(L10n::Library::tryAgain(), [this] {
        // Calling an empty std::function throws, so an owner may leave tryAgain unset and the
        // press does nothing.
        if (tryAgain_) tryAgain_();
      });
      content_ = stack;
      break;
    case SpeechAssetPhase::Kind::notSupported:
      sentence_ = makeNoteLabel(stack, Palette::Token::textSecondary, phaseText);
      column->addWidget(sentence_);
      content_ = stack;
      break;
    case SpeechAssetPhase::Kind::checking:
      break;
  }
  // Every case that can be reached here has set content_; the layout makes this view its parent,
  // and so its owner.
  if (content_) layout()->addWidget(content_);
}

}  // namespace quorvel
