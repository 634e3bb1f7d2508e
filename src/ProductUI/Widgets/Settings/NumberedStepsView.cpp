/*
 * Turns the steps into one wrapping label each, in the order given, and gives each label a spoken
 * name made from the same numbered text.
 */
#include "ProductUI/Widgets/Settings/NumberedStepsView.h"

#include <QVBoxLayout>

#include <cstdint>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Settings/KeysSpokenInWords.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

NumberedStepsView::NumberedStepsView(const std::vector<LocalizedText>& steps, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(lineSpacing);
  for (std::size_t index = 0; index < steps.size(); ++index) {
    // The index counts from 0 and the shown number from 1, so steps[0] becomes step 1.
    const QString text = shown(L10n::Shell::step(static_cast<std::int64_t>(index + 1), steps[index].resolved()));
    auto* line = new TokenLabel(Palette::Token::textPrimary, this);
    line->setText(text);
    line->setWordWrap(true);
    setKeysSpokenInWords(*line, text);
    column->addWidget(line);
    lines_.push_back(line);
  }
}

}  // namespace quorvel
