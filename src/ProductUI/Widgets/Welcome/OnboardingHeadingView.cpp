/*
 * Puts a symbol in a box of fixed width and a wrapping title beside it in one row. The symbol and
 * title are also kept as given, for the accessors to return.
 */
#include "ProductUI/Widgets/Welcome/OnboardingHeadingView.h"

#include <QHBoxLayout>

#include <utility>

#include "ProductUI/Widgets/Accessibility/AccessibleHeading.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

// The symbol at the title style's size, at the leading edge of a box that lines the titles up.
constexpr int headingSymbolSide = 22;
constexpr int headingSymbolBox = 36;

}  // namespace

OnboardingHeadingView::OnboardingHeadingView(const QString& symbol, LocalizedText title, QWidget* parent)
    : QWidget(parent), symbol_(symbol), title_(std::move(title)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 4);
  row->setSpacing(8);
  auto* box = new QWidget(this);
  // With the box at 36 px and the spacing at 8, the title starts 44 px from the leading edge
  // whichever symbol is shown.
  box->setFixedWidth(headingSymbolBox);
  auto* boxRow = new QHBoxLayout(box);
  boxRow->setContentsMargins(0, 0, 0, 0);
  boxRow->addWidget(new TokenSymbol(symbol_, Palette::Token::accent, headingSymbolSide, box), 0, Qt::AlignLeft);
  row->addWidget(box, 0, Qt::AlignVCenter);
  auto* label = new TokenLabel(Palette::Token::textPrimary, TextStyle::title2, this, QFont::DemiBold);
  label->setWordWrap(true);
  // Reads the member, because the title parameter has already been moved from.
  label->setText(shown(title_));
  markAsHeading(*label);
  label_ = label;
  row->addWidget(label_, 1, Qt::AlignVCenter);
}

}  // namespace quorvel
