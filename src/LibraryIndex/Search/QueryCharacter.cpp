/*
 * Rules out empty text first, then negates the all-controls test.
 */
#include "LibraryIndex/Search/QueryCharacter.h"

#include "LibraryIndex/Text/CharacterClasses.h"

namespace quorvel {

bool hasNonControlScalar(std::string_view character) {
  return !character.empty() && !CharacterClasses::isAllControls(character);
}

}  // namespace quorvel
