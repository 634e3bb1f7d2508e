/*
 * Builds the frame that concrete notices fill: a title row first and a button row last, with text
 * lines put in between. Derived classes add lines and buttons while they are constructed, set the
 * texts, and then call fit, which turns the wrapped height into a fixed size.
 */
#include "ProductUI/Widgets/CaptureBar/CaptureNoticeView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ProductUI/Widgets/Look/CaptureSurface.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"

namespace quorvel {

CaptureNoticeView::CaptureNoticeView(int width, int spacing, const QString& symbol, Palette::Token symbolToken,
                                     QWidget* parent)
    : OutlinedPanel(CaptureSurface::cornerRadius, parent), width_(width) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(padding, padding, padding, padding);
  column_->setSpacing(spacing);

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(10);
  symbol_ = new TokenSymbol(symbol, symbolToken, 22, this);
  titleRow->addWidget(symbol_);
  title_ = new TokenLabel(Palette::Token::textPrimary, TextStyle::headline, this);
  title_->setWordWrap(true);
  titleRow->addWidget(title_, 1);
  column_->addLayout(titleRow);

  buttons_ = new QHBoxLayout;
  buttons_->setSpacing(8);
  // The stretch comes before any button and takes the spare width, which pushes the buttons to the
  // trailing edge.
  buttons_->addStretch();
  column_->addLayout(buttons_);
}

TokenLabel* CaptureNoticeView::addLine(Palette::Token token) {
  auto* line = new TokenLabel(token, TextStyle::callout, this);
  line->setWordWrap(true);
  line->setAlignment(Qt::AlignLeading | Qt::AlignTop);
  // Inserts just above the button row. The first line finds two entries and goes in at index 1,
  // the next finds three and goes in at index 2.
  column_->insertWidget(column_->count() - 1, line);
  return line;
}

void CaptureNoticeView::addButton(StyledButton* button) { buttons_->addWidget(button); }

void CaptureNoticeView::fit() {
  // Drops the layout's cached sizes, so that the height is measured from the current texts.
  column_->invalidate();
  setFixedSize(width_, column_->heightForWidth(width_));
}

}  // namespace quorvel
