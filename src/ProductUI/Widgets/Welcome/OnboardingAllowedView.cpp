/*
 * Lays out one row, a 16 px check mark and a sentence, both centred vertically and given the same
 * success token. The row has no margins of its own, so it lines up with the page's other views.
 */
#include "ProductUI/Widgets/Welcome/OnboardingAllowedView.h"

#include <QHBoxLayout>

#include <utility>

#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Welcome/OnboardingSentenceView.h"

namespace quorvel {
namespace {

constexpr int allowedSymbolSide = 16;

}  // namespace

OnboardingAllowedView::OnboardingAllowedView(LocalizedText text, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(new TokenSymbol("checkmark.circle.fill", Palette::Token::success, allowedSymbolSide, this), 0,
                 Qt::AlignVCenter);
  sentence_ = new OnboardingSentenceView(std::move(text), Palette::Token::success, this);
  // The stretch of 1 gives the sentence all the width the symbol leaves, so it wraps there.
  row->addWidget(sentence_, 1, Qt::AlignVCenter);
}

}  // namespace quorvel
