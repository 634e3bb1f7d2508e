/*
 * Builds a fixed page once, in its constructor: a large title, a sentence, three feature rows and
 * a privacy line. It follows no model values, so nothing here is built again. Two helpers make the
 * wrapping labels and the feature rows, and the page's add() stacks the results top to bottom and
 * becomes their parent.
 */
#include "ProductUI/Widgets/Welcome/OnboardingIntroPageView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Accessibility/AccessibleHeading.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "ProductUI/Widgets/Welcome/OnboardingSentenceView.h"

namespace quorvel {
namespace {

namespace Shell = L10n::Shell;
using Palette::Token;

// The parent may be null for a label that goes straight to add(), which adopts it; labels inside a
// row name the row instead.
TokenLabel* wrappingLabel(const LocalizedText& text, Token token, TextStyle style, QWidget* parent,
                          QFont::Weight weight = QFont::Normal) {
  auto* label = new TokenLabel(token, style, parent, weight);
  label->setWordWrap(true);
  label->setText(shown(text));
  return label;
}

// A symbol at the title 2 size, centred in its column, beside a title and a body.
QWidget* featureRow(const QString& symbol, const LocalizedText& title, const LocalizedText& body) {
  // Created without a parent: the rows layout takes it into the features widget.
  auto* row = new QWidget;
  auto* across = new QHBoxLayout(row);
  across->setContentsMargins(0, 0, 0, 0);
  across->setSpacing(14);
  auto* column = new QWidget(row);
  // The fixed 32 px column plus the spacing of 14 starts the texts of each feature 46 px in,
  // however wide its symbol is drawn.
  column->setFixedWidth(32);
  auto* centred = new QHBoxLayout(column);
  centred->setContentsMargins(0, 0, 0, 0);
  centred->addWidget(new TokenSymbol(symbol, Token::accent, 20, column), 0, Qt::AlignHCenter | Qt::AlignTop);
  // Aligned to the top, so the symbol stays beside the title when the body wraps onto more lines.
  across->addWidget(column, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  texts->addWidget(wrappingLabel(title, Token::textPrimary, TextStyle::headline, row));
  texts->addWidget(wrappingLabel(body, Token::textSecondary, TextStyle::body, row));
  across->addLayout(texts, 1);
  return row;
}

}  // namespace

OnboardingIntroPageView::OnboardingIntroPageView(const std::string& productName, QWidget* parent)
    : OnboardingPageView(16, parent) {
  auto* title = add(wrappingLabel(Shell::welcomeIntroTitle(productName), Token::textPrimary, TextStyle::largeTitle,
                                  nullptr, QFont::DemiBold));
  // The label is styled to look like a title; this marks it as a heading for assistive technology
  // as well.
  markAsHeading(*title);
  add(wrappingLabel(Shell::welcomeIntroSentence(), Token::textPrimary, TextStyle::title3, nullptr));

  // The three rows share one container, so they stand 14 px apart instead of the page's 16 and
  // count as a single item of the page.
  auto* features = new QWidget;
  auto* rows = new QVBoxLayout(features);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(14);
  rows->addWidget(featureRow("camera.viewfinder", Shell::welcomeShotTitle(), Shell::welcomeShotBody()));
  rows->addWidget(featureRow("record.circle", Shell::welcomeRecordTitle(), Shell::welcomeRecordBody()));
  rows->addWidget(featureRow("text.magnifyingglass", Shell::welcomeFindTitle(), Shell::welcomeFindBody()));
  // 4 px on top of the page's spacing of 16.
  add(features, 4);

  auto* privacy = new QWidget;
  auto* line = new QHBoxLayout(privacy);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  line->addWidget(new TokenSymbol("lock", Token::textSecondary, 14, privacy), 0, Qt::AlignVCenter);
  line->addWidget(new OnboardingSentenceView(Shell::welcomePrivate(), Token::textSecondary, privacy), 1);
  add(privacy, 4);
}

}  // namespace quorvel
