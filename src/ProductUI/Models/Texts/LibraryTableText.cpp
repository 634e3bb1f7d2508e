/*
 * Binds the library table's name into LocalizedText::make, which completes the key from the
 * arguments.
 */
#include "ProductUI/Models/Texts/LibraryTableText.h"

#include <utility>

namespace quorvel::L10n::Library {

LocalizedText text(std::string_view key, std::vector<TextArgument> arguments) {
  return LocalizedText::make(table, key, std::move(arguments));
}

}  // namespace quorvel::L10n::Library
