#pragma once
// The text being typed in the markup editor, if any: a new text annotation or an existing one, and the
// text typed so far. The document is untouched until the editor commits the entry; until then the
// typed text is only shown in place.
//
// Lives on the main executor; tells the editor's observers when the entry changes.
#include <cstddef>
#include <optional>
#include <string_view>

#include "Markup/Document/MarkupAnnotation.h"
#include "Markup/Document/MarkupDocument.h"
#include "Markup/Document/MarkupTextMeasuring.h"
#include "Markup/Editor/MarkupTextEdit.h"
#include "Markup/Geometry/MarkupRect.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class MarkupTextEntry {
 public:
  // The longest typed text kept, in characters.
  static constexpr std::size_t limit = 2000;

  explicit MarkupTextEntry(const Observers& observers) : observers_(observers) {}

  // Observed.
  const std::optional<MarkupTextEdit>& edit() const { return edit_; }

  void begin(MarkupTextEdit edit);
  // The whole text at every change; at most `limit` characters are kept. Nothing without an entry.
  void type(std::string_view text);
  void cancel();
  // Ends the entry and gives it to the caller to commit; none when there was none.
  std::optional<MarkupTextEdit> finish();

  // The annotation with the typed text in place of its own.
  static MarkupAnnotation typed(MarkupTextEdit edit);
  // Text of white space only, which a commit drops.
  static bool isBlank(std::string_view text);
  // The document with the typed text in place: over its annotation, or added on top when new.
  void showIn(MarkupDocument& shown) const;
  // The typed text measured at the annotation's origin; an empty text measures as one space.
  std::optional<MarkupRect> frame(const MarkupTextMeasuring& measurer) const;

 private:
  const Observers& observers_;
  std::optional<MarkupTextEdit> edit_;
};

}  // namespace quorvel
