/*
 * Turns a key-down event into a key the editor understands, and hashes such keys. Command
 * shortcuts are settled first, then the keys known by their code, and the typed text is looked at
 * last. Each stage returns as soon as it has an answer, so the order decides which reading wins.
 */
#include "Markup/Editor/MarkupKey.h"

#include "CaptureBar/Keys/KeyName.h"
#include "QuorvelCore/HashCombine.h"
#include "QuorvelCore/Text/GraphemeText.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

std::optional<MarkupKey> markupNamedKey(std::uint16_t code, bool shift, bool option) {
  const auto is = [code](NamedKey key) { return code == keyCode(key); };
  if (is(NamedKey::returnKey) || is(NamedKey::enter)) return MarkupKey::confirm();
  if (is(NamedKey::tab)) return MarkupKey::tab(shift);
  if (is(NamedKey::deleteKey) || is(NamedKey::forwardDelete)) return MarkupKey::deleteKey();
  if (is(NamedKey::escape)) return MarkupKey::escape();
  if (is(NamedKey::leftArrow)) return MarkupKey::arrow(MarkupDirection::left, shift, option);
  if (is(NamedKey::rightArrow)) return MarkupKey::arrow(MarkupDirection::right, shift, option);
  if (is(NamedKey::upArrow)) return MarkupKey::arrow(MarkupDirection::up, shift, option);
  if (is(NamedKey::downArrow)) return MarkupKey::arrow(MarkupDirection::down, shift, option);
  return std::nullopt;
}

bool isMarkupCharacterKey(std::string_view character) {
  if (character == "-" || character == "+" || character == "=") return true;
  const std::vector<UnicodeText::Scalar> scalars = UnicodeText::scalars(character);
  // Only the first scalar is tested, so a letter followed by combining marks still counts as a
  // letter.
  return !scalars.empty() && UnicodeText::isLetterOrNumber(scalars.front().value);
}

}  // namespace

std::optional<MarkupKey> MarkupKey::fromKeyEvent(std::uint16_t keyCode, const std::optional<std::string>& characters,
                                                 bool shift, bool option, bool command, bool control) {
  // With command held this branch always returns, so command with an arrow or a letter other than
  // z is never taken for the bare key.
  if (command) {
    if (control || option || !characters || characters->empty()) return std::nullopt;
    if (UnicodeText::lowerCased(*characters) != "z") return std::nullopt;
    return shift ? redo() : undo();
  }
  if (control) return std::nullopt;
  // Must come before the test of `option`, because Alt with an arrow is a valid key that asks for
  // a resize.
  if (auto named = markupNamedKey(keyCode, shift, option)) return named;
  if (option || !characters || GraphemeText::count(*characters) != 1) return std::nullopt;
  const std::string lowered = UnicodeText::lowerCased(*characters);
  // Split again after lower-casing, which may change the text, so that the key holds exactly one
  // character.
  const std::vector<std::string_view> loweredCharacters = GraphemeText::characters(lowered);
  if (loweredCharacters.empty() || !isMarkupCharacterKey(loweredCharacters.front())) return std::nullopt;
  return ofCharacter(std::string(loweredCharacters.front()));
}

}  // namespace quorvel

// Mixes in every field that the defaulted equality compares, so equal keys hash alike; a field
// added to the key is compared automatically but must be added here by hand.
std::size_t std::hash<quorvel::MarkupKey>::operator()(const quorvel::MarkupKey& key) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, static_cast<std::size_t>(key.kind));
  quorvel::hashCombine(seed, key.backwards ? 1 : 0);
  quorvel::hashCombine(seed, static_cast<std::size_t>(key.direction));
  quorvel::hashCombine(seed, key.large ? 1 : 0);
  quorvel::hashCombine(seed, key.resize ? 1 : 0);
  quorvel::hashCombine(seed, std::hash<std::string>{}(key.character));
  return seed;
}
