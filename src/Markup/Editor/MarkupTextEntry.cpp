/*
 * Holds at most one text entry and changes it as the user types, cancels or finishes. The typed
 * text stays beside the annotation in the entry; typed merges the two, both for showing the entry
 * in a document and for a caller that commits what finish returned. Only begin, type, cancel and
 * finish change the entry, and they involve the observers.
 */
#include "Markup/Editor/MarkupTextEntry.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "Markup/Editor/MarkupObservedField.h"
#include "QuorvelCore/Text/GraphemeText.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {

// An entry still open is replaced and its typed text is lost, so a caller that wants to keep it
// must call finish first.
void MarkupTextEntry::begin(MarkupTextEdit edit) { assignObserved(observers_, edit_, std::optional(std::move(edit))); }

void MarkupTextEntry::type(std::string_view text) {
  if (!edit_) return;
  std::string kept = GraphemeText::prefixOfCharacters(text, limit);
  // Compared after the cut, so typing past the limit, which leaves the same 2000 characters,
  // notifies nobody.
  if (kept == edit_->text) return;
  edit_->text = std::move(kept);
  observers_.notify();
}

void MarkupTextEntry::cancel() { assignObserved(observers_, edit_, std::optional<MarkupTextEdit>()); }

std::optional<MarkupTextEdit> MarkupTextEntry::finish() {
  if (!edit_) return std::nullopt;
  // The entry is emptied before the observers are told, so they already find none when they look.
  std::optional<MarkupTextEdit> finished = std::exchange(edit_, std::nullopt);
  observers_.notify();
  return finished;
}

MarkupAnnotation MarkupTextEntry::typed(MarkupTextEdit edit) {
  // An annotation of another shape comes back unchanged and the typed text is dropped.
  if (auto* text = std::get_if<MarkupText>(&edit.annotation.shape.value)) text->text = std::move(edit.text);
  return std::move(edit.annotation);
}

// An empty text counts as blank too, since all_of holds for no elements.
bool MarkupTextEntry::isBlank(std::string_view text) {
  return std::ranges::all_of(UnicodeText::scalars(text),
                             [](const UnicodeText::Scalar& scalar) { return UnicodeText::isWhiteSpace(scalar.value); });
}

void MarkupTextEntry::showIn(MarkupDocument& shown) const {
  if (!edit_) return;
  // Merges into a copy, so the entry itself stays open.
  MarkupAnnotation typedAnnotation = typed(*edit_);
  const auto found = std::ranges::find(shown.annotations, typedAnnotation.id, &MarkupAnnotation::id);
  if (found != shown.annotations.end()) {
    *found = std::move(typedAnnotation);
  } else {
    shown.annotations.push_back(std::move(typedAnnotation));
  }
}

std::optional<MarkupRect> MarkupTextEntry::frame(const MarkupTextMeasuring& measurer) const {
  if (!edit_) return std::nullopt;
  const auto* text = std::get_if<MarkupText>(&edit_->annotation.shape.value);
  if (text == nullptr) return std::nullopt;
  const MarkupSize size = measurer.size(edit_->text.empty() ? " " : edit_->text, text->size);
  return MarkupRect{text->origin.x, text->origin.y, size.width, size.height};
}

}  // namespace quorvel
