#pragma once
// Lays out a markup text the way the renderer draws it: the bold system font, one line per line feed,
// no wrapping. One font point is one picture pixel whatever device draws it, so measuring here equals
// drawing on a flattened picture. Fonts exist only inside a Qt GUI application: without one nothing is
// laid out, texts measure empty and are not drawn. Callable from any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Markup/Document/MarkupTextMeasuring.h"

class QFont;

namespace quorvel {

class MarkupTextLayout final : public MarkupTextMeasuring {
 public:
  struct Lines {
    // The first 2000 characters, split at every line feed; a carriage return and line feed stay one
    // character and do not split. The empty text is one empty line.
    std::vector<std::string> lines;
    double ascent = 0;
    // Ascent, descent and leading, rounded up.
    double lineHeight = 0;
    // Of the widest line, rounded up.
    double width = 0;
  };

  // The widest line by the height of all lines.
  MarkupSize size(std::string_view text, double fontSize) const override;

  // None without a Qt GUI application. `fontSize` is clamped to 1 ... 2000 pixels.
  std::optional<Lines> layout(std::string_view text, double fontSize) const;
  // The font of a clamped `fontSize` pixels on a device of `dotsPerInch`. Only inside a Qt GUI
  // application.
  static QFont font(double fontSize, double dotsPerInch);
};

}  // namespace quorvel
