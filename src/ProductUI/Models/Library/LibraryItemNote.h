#pragma once
// Why an item's text is not (yet) searchable, as a grid cell notes it.
#include <optional>

namespace quorvel {

struct LibraryItem;

enum class LibraryItemNote { reading, failed, languageNotSupported, speechAssetMissing };

// From the states of the readings the item's kind asks for, absent ones skipped: failed before
// reading (pending) before language not supported before speech files missing; none when every
// reading is done or off, and for a GIF.
std::optional<LibraryItemNote> note(const LibraryItem& item);

}  // namespace quorvel
