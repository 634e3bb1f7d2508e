#include "ProductUI/LibraryDetail/SpeechAssetExplainerView.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ProductUI/Models/Texts/LibraryDetailTexts.h"
#include "ProductUI/Models/Texts/LibraryWindowTexts.h"
#include "ProductUI/Widgets/Look/Card.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

namespace {

using Kind = SpeechAssetPhase::Kind;

// A fraction that is no finite number tells as little as none: the view offers to check again.
SpeechAssetPhase explainedPhase(SpeechAssetPhase phase) {
  if (phase.kind == Kind::installing && phase.fraction && !std::isfinite(*phase.fraction)) phase.fraction.reset();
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
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  tokens_.push_back(model_->phase().observe([this] { rebuild(); }));
  rebuild();
}

SpeechAssetExplainerView::~SpeechAssetExplainerView() = default;

QString SpeechAssetExplainerView::sentence() const { return sentence_ ? sentence_->text() : QString(); }

QLabel* SpeechAssetExplainerView::sentenceLabel(const QString& text, Palette::Token color, QWidget* parent) const {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(textFont(TextStyle::callout));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Palette::color(color));
  label->setPalette(palette);
  return label;
}

void SpeechAssetExplainerView::rebuild() {
  delete content_;
  content_ = nullptr;
  card_ = nullptr;
  sentence_ = nullptr;
  progress_ = nullptr;
  button_ = nullptr;
  const SpeechAssetPhase phase = explainedPhase(model_->phase().get());
  if (phase.kind == Kind::checking) return;

  const std::optional<LocalizedText> phaseSentence = L10n::Library::speechSentence(phase);
  const QString phaseText = phaseSentence ? shown(phaseSentence->inLocale(locale_)) : QString();
  auto* stack = new QWidget;
  auto* column = new QVBoxLayout(stack);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  const auto addButton = [this, column, stack](const LocalizedText& text, std::function<void()> action) {
    button_ = new QPushButton(shown(text.inLocale(locale_)), stack);
    connect(button_, &QPushButton::clicked, this, std::move(action));
    column->addWidget(button_, 0, Qt::AlignLeft);
  };

  switch (phase.kind) {
    case Kind::missing:
    case Kind::failed: {
      auto* title = new QLabel(shown(L10n::Library::speechTitle().inLocale(locale_)), stack);
      title->setTextFormat(Qt::PlainText);
      title->setFont(textFont(TextStyle::headline));
      column->addWidget(title);
      const std::string language = L10n::Library::languageName(model_->language(), locale_);
      for (const LocalizedText& text :
           {L10n::Library::speechWhat(language), L10n::Library::speechFrom(), L10n::Library::speechPrivate()}) {
        column->addWidget(sentenceLabel(shown(text.inLocale(locale_)), Palette::Token::textPrimary, stack));
      }
      if (phase.kind == Kind::failed) {
        sentence_ = sentenceLabel(phaseText, Palette::Token::error, stack);
        column->addWidget(sentence_);
      }
      column->addSpacing(2);
      addButton(L10n::Library::speechButton(), [this] { model_->explainedButtonPressed(); });
      card_ = new Card(Card::standardInsets, stack);
      content_ = card_;
      break;
    }
    case Kind::installing:
      sentence_ = sentenceLabel(phaseText, Palette::Token::textSecondary, stack);
      column->addWidget(sentence_);
      if (!phase.fraction) {
        addButton(L10n::Library::speechCheckAgain(), [this] {
          // Not tied to the view: the check runs to its end.
          spawn(main_,
                [](std::shared_ptr<SpeechAssetModel> model) -> Task<void> { co_await model->refresh(); }(model_));
        });
      } else {
        progress_ = new QProgressBar(stack);
        progress_->setRange(0, progressSteps);
        progress_->setTextVisible(false);
        progress_->setValue(static_cast<int>(std::lround(std::clamp(*phase.fraction, 0.0, 1.0) * progressSteps)));
        progress_->setAccessibleName(shown(L10n::Library::speechProgress().inLocale(locale_)));
        column->addWidget(progress_);
      }
      content_ = stack;
      break;
    case Kind::installed:
      sentence_ = sentenceLabel(phaseText, Palette::Token::textSecondary, stack);
      column->addWidget(sentence_);
      addButton(L10n::Library::tryAgain(), [this] {
        if (tryAgain_) tryAgain_();
      });
      content_ = stack;
      break;
    case Kind::notSupported:
      sentence_ = sentenceLabel(phaseText, Palette::Token::textSecondary, stack);
      column->addWidget(sentence_);
      content_ = stack;
      break;
    case Kind::checking:
      break;
  }
  if (content_) layout()->addWidget(content_);
}

}  // namespace quorvel
