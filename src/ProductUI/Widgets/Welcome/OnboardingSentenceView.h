#pragma once
// One sentence of a welcome page in a palette colour, wrapping onto as many lines as it needs and as
// wide as the page allows. A screen reader hears its key glyphs as the keys' names.
#include "ProductUI/Models/Texts/LocalizedText.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"

namespace quorvel {

class OnboardingSentenceView final : public TokenLabel {
 public:
  OnboardingSentenceView(LocalizedText text, Palette::Token token, QWidget* parent = nullptr);

  const LocalizedText& sentence() const { return text_; }

 private:
  LocalizedText text_;
};

// The text with a break allowed between any two characters, for a value such as a folder path that has
// no spaces and would otherwise widen the page.
std::string breakableAnywhere(const std::string& text);

}  // namespace quorvel
