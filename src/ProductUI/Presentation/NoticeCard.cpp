/*
 * Lays out a notice as a symbol beside its texts with a row of buttons below, and reports the
 * choice as an index into the content's buttons. Clicks, Return and Escape all end in the same
 * callback, chosen_. The card has a fixed width, and its height is worked out once, at the end of
 * construction, from the wrapped texts.
 */
#include "ProductUI/Presentation/NoticeCard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include "ProductUI/Widgets/Accessibility/AccessibleHeading.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"

namespace quorvel {
namespace {

constexpr int noticePadding = 20;
constexpr int noticeSymbolSide = 26;
// Wider than the symbol, which is centred in it by side margins: (36 - 26) / 2 = 5 on each side.
constexpr int noticeSymbolColumn = 36;

TokenLabel* noticeLabel(Palette::Token token, TextStyle style, const QString& text, QWidget* parent,
                        QFont::Weight weight = QFont::Normal) {
  auto* label = new TokenLabel(token, style, parent, weight);
  // Wrapping makes a label's height depend on its width, which is why the card is measured through
  // heightForWidth().
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
  label->setText(text);
  return label;
}

}  // namespace

// defaultButton and cancelButton must be indexes into content.buttons, since the keys pass them on
// as they are. With three buttons, default 2 and cancel 0, the third button gets the primary
// style, Return reports 2 and Escape 0.
NoticeCard::NoticeCard(const Content& content, std::function<void(std::size_t)> chosen, QWidget* parent)
    : QWidget(parent),
      chosen_(std::move(chosen)),
      defaultButton_(content.defaultButton),
      cancelButton_(content.cancelButton) {
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(noticePadding, noticePadding, noticePadding, noticePadding);
  column->setSpacing(18);

  auto* row = new QHBoxLayout;
  row->setSpacing(14);
  auto* symbolColumn = new QVBoxLayout;
  symbolColumn->setContentsMargins((noticeSymbolColumn - noticeSymbolSide) / 2, 0,
                                   (noticeSymbolColumn - noticeSymbolSide) / 2, 0);
  symbol_ = new TokenSymbol(content.symbol, content.symbolToken, noticeSymbolSide, this);
  symbolColumn->addWidget(symbol_);
  // Takes up the height below the symbol, so it stays at the top beside the heading when the texts
  // run longer.
  symbolColumn->addStretch();
  row->addLayout(symbolColumn);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  heading_ = noticeLabel(Palette::Token::textPrimary, TextStyle::headline, content.heading, this, QFont::DemiBold);
  markAsHeading(*heading_);
  texts->addWidget(heading_);
  sentence_ = noticeLabel(Palette::Token::textPrimary, TextStyle::body, content.sentence, this);
  texts->addWidget(sentence_);
  if (content.note) {
    note_ = noticeLabel(Palette::Token::textSecondary, TextStyle::callout, *content.note, this);
    texts->addWidget(note_);
  }
  row->addLayout(texts, 1);
  column->addLayout(row);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->setSpacing(8);
  buttonRow->addStretch();
  for (std::size_t index = 0; index < content.buttons.size(); ++index) {
    std::unique_ptr<CaptureButtonStyle> style;
    if (index == defaultButton_) {
      style = std::make_unique<CapturePrimaryButtonStyle>();
    } else {
      style = std::make_unique<CaptureSecondaryButtonStyle>();
    }
    auto* button = new StyledButton(ButtonLabel{content.buttons[index], {}}, std::move(style), this);
    // The index is captured by value, as the loop variable is gone by the time of a click.
    QObject::connect(button, &QAbstractButton::clicked, this, [this, index] {
      if (chosen_) chosen_(index);
    });
    buttonRow->addWidget(button);
    buttons_.push_back(button);
  }
  column->addLayout(buttonRow);
  setFixedWidth(fixedWidth);
  // Comes after all rows are in the layout, since a row added later would not be counted in the
  // fixed height.
  setFixedHeight(heightForWidth(fixedWidth));
}

int NoticeCard::heightForWidth(int available) const { return layout()->heightForWidth(available); }

QSize NoticeCard::sizeHint() const { return {fixedWidth, heightForWidth(fixedWidth)}; }

void NoticeCard::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter carries the keypad modifier, so it is masked out; with any other modifier
  // the key goes on to QWidget.
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::NoModifier && chosen_) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Accepted before the callback, which is the last step, so nothing here relies on the
        // card's state after a choice.
        event->accept();
        chosen_(defaultButton_);
        return;
      case Qt::Key_Escape:
        event->accept();
        chosen_(cancelButton_);
        return;
      default:
        break;
    }
  }
  QWidget::keyPressEvent(event);
}

void NoticeCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Palette::color(Palette::Token::window));
}

}  // namespace quorvel
