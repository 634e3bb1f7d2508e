/*
 * Turns a raw key-down event into a CaptureKey and hashes such keys. The tests run from the most
 * general refusal to the narrowest case: shortcuts first, then keys known by code, then typed
 * text, so their order decides what each modifier means.
 */
#include "CaptureBar/Keys/CaptureKey.h"

#include "CaptureBar/Keys/KeyName.h"
#include "QuorvelCore/HashCombine.h"
#include "QuorvelCore/Text/GraphemeText.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

// The function is named with its namespace because the parameter keyCode hides it here.
std::optional<AreaSelection::Direction> arrowDirection(std::uint32_t keyCode) {
  if (keyCode == quorvel::keyCode(NamedKey::leftArrow)) return AreaSelection::Direction::left;
  if (keyCode == quorvel::keyCode(NamedKey::rightArrow)) return AreaSelection::Direction::right;
  if (keyCode == quorvel::keyCode(NamedKey::downArrow)) return AreaSelection::Direction::down;
  if (keyCode == quorvel::keyCode(NamedKey::upArrow)) return AreaSelection::Direction::up;
  return std::nullopt;
}

// Judged by the character's first scalar.
bool isLetterOrNumber(std::string_view character) {
  const std::vector<UnicodeText::Scalar> scalars = UnicodeText::scalars(character);
  return !scalars.empty() && UnicodeText::isLetterOrNumber(scalars.front().value);
}

}  // namespace

std::optional<CaptureKey> CaptureKey::fromKeyEvent(std::uint16_t keyCode, const std::optional<std::string>& characters,
                                                   bool shift, bool option, bool command, bool control) {
  if (command || control) return std::nullopt;
  if (keyCode == quorvel::keyCode(NamedKey::returnKey) || keyCode == quorvel::keyCode(NamedKey::enter)) {
    return confirm();
  }
  if (keyCode == quorvel::keyCode(NamedKey::escape)) return escape();
  if (const auto direction = arrowDirection(keyCode)) return arrow(*direction, shift, option);
  // Must stay below the arrow test, where option means resize. Text of no character or of several
  // is refused as well.
  if (option || !characters || GraphemeText::count(*characters) != 1) return std::nullopt;
  // The views taken next point into this string, so it has to outlive them; the result copies its
  // character out.
  const std::string lowered = UnicodeText::lowerCased(*characters);
  const std::vector<std::string_view> loweredCharacters = GraphemeText::characters(lowered);
  // Typing E gives e, while a punctuation mark gives nothing.
  if (loweredCharacters.empty() || !isLetterOrNumber(loweredCharacters.front())) return std::nullopt;
  return ofCharacter(std::string(loweredCharacters.front()));
}

}  // namespace quorvel

// Mixes in the five fields that equality compares. The factories give fields a kind does not use
// fixed values, so equal presses hash alike.
std::size_t std::hash<quorvel::CaptureKey>::operator()(const quorvel::CaptureKey& key) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, static_cast<std::size_t>(key.kind));
  quorvel::hashCombine(seed, static_cast<std::size_t>(key.direction));
  quorvel::hashCombine(seed, key.large ? 1 : 0);
  quorvel::hashCombine(seed, key.resize ? 1 : 0);
  quorvel::hashCombine(seed, std::hash<std::string>{}(key.character));
  return seed;
}
