#include "ProductUI/Presentation/SeriesNoticeView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include "ProductUI/Models/Texts/SeriesTexts.h"
#include "ProductUI/Presentation/AccessibleHeading.h"
#include "ProductUI/Widgets/CaptureBar/TokenLabel.h"
#include "ProductUI/Widgets/CaptureBar/TokenSymbol.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

constexpr int noticePadding = 20;
constexpr int noticeSymbolSide = 26;
constexpr int noticeSymbolColumn = 36;

TokenLabel* noticeLabel(Palette::Token token, TextStyle style, const QString& text, QWidget* parent,
                        QFont::Weight weight = QFont::Normal) {
  auto* label = new TokenLabel(token, style, parent, weight);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
  label->setText(text);
  return label;
}

}  // namespace

SeriesNoticeView::SeriesNoticeView(SeriesNotice notice, const std::string& productName,
                                   std::function<void(SeriesNotice::Action)> perform, QWidget* parent)
    : QWidget(parent), notice_(std::move(notice)), perform_(std::move(perform)) {
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(noticePadding, noticePadding, noticePadding, noticePadding);
  column->setSpacing(18);

  auto* content = new QHBoxLayout;
  content->setSpacing(14);
  auto* symbolColumn = new QVBoxLayout;
  symbolColumn->setContentsMargins((noticeSymbolColumn - noticeSymbolSide) / 2, 0,
                                   (noticeSymbolColumn - noticeSymbolSide) / 2, 0);
  symbol_ = new TokenSymbol(QString::fromUtf8(notice_.symbolName().data(), notice_.symbolName().size()),
                            symbolToken(notice_.tone()), noticeSymbolSide, this);
  symbolColumn->addWidget(symbol_);
  symbolColumn->addStretch();
  content->addLayout(symbolColumn);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  heading_ = noticeLabel(Palette::Token::textPrimary, TextStyle::headline,
                         shown(L10n::Series::heading(notice_.heading())), this, QFont::DemiBold);
  markAsHeading(*heading_);
  texts->addWidget(heading_);
  sentence_ = noticeLabel(Palette::Token::textPrimary, TextStyle::body,
                          shown(L10n::Series::sentence(notice_, productName)), this);
  texts->addWidget(sentence_);
  if (const auto note = L10n::Series::note(notice_)) {
    note_ = noticeLabel(Palette::Token::textSecondary, TextStyle::callout, shown(*note), this);
    texts->addWidget(note_);
  }
  content->addLayout(texts, 1);
  column->addLayout(content);

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addStretch();
  for (const SeriesNotice::Action action : notice_.actions()) {
    std::unique_ptr<CaptureButtonStyle> style;
    if (action == notice_.defaultAction()) {
      style = std::make_unique<CapturePrimaryButtonStyle>();
    } else {
      style = std::make_unique<CaptureSecondaryButtonStyle>();
    }
    auto* button = new StyledButton(ButtonLabel{shown(L10n::Series::action(action)), {}}, std::move(style), this);
    QObject::connect(button, &QAbstractButton::clicked, this, [this, action] {
      if (perform_) perform_(action);
    });
    row->addWidget(button);
    buttons_.push_back(button);
  }
  column->addLayout(row);
  setFixedWidth(fixedWidth);
  setFixedHeight(heightForWidth(fixedWidth));
}

Palette::Token SeriesNoticeView::symbolToken(SeriesNotice::Tone tone) {
  switch (tone) {
    case SeriesNotice::Tone::neutral:
      return Palette::Token::accent;
    case SeriesNotice::Tone::good:
      return Palette::Token::success;
    case SeriesNotice::Tone::attention:
      return Palette::Token::warning;
    case SeriesNotice::Tone::problem:
      break;
  }
  return Palette::Token::error;
}

int SeriesNoticeView::heightForWidth(int available) const { return layout()->heightForWidth(available); }

QSize SeriesNoticeView::sizeHint() const { return {fixedWidth, heightForWidth(fixedWidth)}; }

void SeriesNoticeView::keyPressEvent(QKeyEvent* event) {
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::NoModifier && perform_) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        event->accept();
        perform_(notice_.defaultAction());
        return;
      case Qt::Key_Escape:
        event->accept();
        perform_(notice_.cancelAction());
        return;
      default:
        break;
    }
  }
  QWidget::keyPressEvent(event);
}

void SeriesNoticeView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Palette::color(Palette::Token::window));
}

}  // namespace quorvel
