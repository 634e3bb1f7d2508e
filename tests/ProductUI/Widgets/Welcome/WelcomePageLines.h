/*
 * Turns a built welcome page into plain strings, so that a test can compare the whole page with
 * one list. pageLines makes the actual side by asking each item for its type; the small line
 * functions make the expected side from the texts. Sentences, headings and allowed lines go
 * through the same functions on both sides, so their format can't differ. Buttons, steps and rows
 * are put together in pageLines itself, so a change of their format has to be made in the expected
 * lines too.
 */
#pragma once
// What a welcome page shows, top to bottom, one line per view: its kind, its colour, its text's key and
// the text as read; buttons by style and label, shortcut rows by their caps, numbered steps by count
// and last line.
#include <QAbstractButton>

#include <string>
#include <vector>

#include "ProductUI/Models/Look/PaletteToken.h"
#include "ProductUI/Models/Texts/LocalizedText.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Settings/KeyCapsView.h"
#include "ProductUI/Widgets/Settings/NumberedStepsView.h"
#include "ProductUI/Widgets/Settings/ShortcutRowView.h"
#include "ProductUI/Widgets/Welcome/OnboardingAllowedView.h"
#include "ProductUI/Widgets/Welcome/OnboardingHeadingView.h"
#include "ProductUI/Widgets/Welcome/OnboardingPageView.h"
#include "ProductUI/Widgets/Welcome/OnboardingSentenceView.h"

namespace quorvel::testing {

// Holds the key as well as the words: the key tells apart two texts that read alike, and the words
// show a wrong name or path put into the right text.
inline std::string sentenceLine(const LocalizedText& text, Palette::Token token) {
  return "sentence " + std::string(Palette::rawValue(token)) + " " + text.key + ": " + text.resolved();
}
inline std::string headingLine(const std::string& symbol, const LocalizedText& title) {
  return "heading " + symbol + " " + title.key;
}
inline std::string allowedLine(const LocalizedText& text) { return "allowed " + text.key + ": " + text.resolved(); }
// Carries no key, because a button gives back only its label. Must stay in the same form as the
// button line in pageLines.
inline std::string buttonLine(bool primary, const LocalizedText& label) {
  return std::string(primary ? "primary " : "secondary ") + label.resolved();
}

// The caps Ctrl, Shift and Print give "Ctrl+Shift+Print"; a row without caps has no shortcut.
inline std::string rowCaps(const ShortcutRowView& row) {
  if (row.keyCaps() == nullptr) return "not registered";
  return row.keyCaps()->capTexts().join("+").toStdString();
}

// Looks at direct children only, in the order the parent lists them. An empty result means the
// widget is not a stack of rows.
inline std::vector<const ShortcutRowView*> shortcutRows(const QWidget& stack) {
  std::vector<const ShortcutRowView*> rows;
  for (const QObject* child : stack.children()) {
    if (const auto* row = dynamic_cast<const ShortcutRowView*>(child)) rows.push_back(row);
  }
  return rows;
}

// Gives exactly one line per item, "other" for an unknown one, so index 4 of the lines and index 4
// of the items are the same view.
inline std::vector<std::string> pageLines(const OnboardingPageView& page) {
  std::vector<std::string> lines;
  for (QWidget* item : page.items()) {
    if (auto* sentence = dynamic_cast<OnboardingSentenceView*>(item)) {
      lines.push_back(sentenceLine(sentence->sentence(), sentence->token()));
    } else if (auto* heading = dynamic_cast<OnboardingHeadingView*>(item)) {
      lines.push_back(headingLine(heading->symbol().toStdString(), heading->title()));
    } else if (auto* allowed = dynamic_cast<OnboardingAllowedView*>(item)) {
      lines.push_back(allowedLine(allowed->sentence()->sentence()));
    } else if (auto* button = dynamic_cast<StyledButton*>(item)) {
      // The kind is read from the style's type; a button with any other style counts as secondary.
      const bool primary = dynamic_cast<const CapturePrimaryButtonStyle*>(&button->buttonStyle()) != nullptr;
      lines.push_back(std::string(primary ? "primary " : "secondary ") + button->label().title.toStdString());
    } else if (auto* steps = dynamic_cast<NumberedStepsView*>(item)) {
      // Needs at least one step, since the last one is read.
      lines.push_back("steps " + std::to_string(steps->lines().size()) +
                      ", last: " + steps->lines().back()->text().toStdString());
    } else if (const std::vector<const ShortcutRowView*> rows = shortcutRows(*item); !rows.empty()) {
      std::string line = "rows";
      // "rows" has four characters, so the first row follows a space and later ones a slash, as in
      // "rows Ctrl+Print / Ctrl+Shift+S".
      for (const ShortcutRowView* row : rows) line += (line.size() > 4 ? " / " : " ") + rowCaps(*row);
      lines.push_back(line);
    } else {
      lines.push_back("other");
    }
  }
  return lines;
}

}  // namespace quorvel::testing
