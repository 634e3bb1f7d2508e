/*
 * Picks the file that pictures an item, and hashes an item over the same fields its equality
 * compares.
 */
#include "LibraryIndex/Items/LibraryItem.h"

#include "Library/LibraryPathRules.h"
#include "QuorvelCore/HashCombine.h"

namespace quorvel {

std::filesystem::path LibraryItem::coverURL() const {
  // The name is checked again because facts can also be filled in without passing through the JSON
  // reader; a name holding "/" could lead out of the series folder.
  if (kind == LibraryItemKind::series && series && series->firstPicture &&
      LibraryPathRules::isPlainFileName(*series->firstPicture)) {
    return fileURL / *series->firstPicture;
  }
  return fileURL;
}

}  // namespace quorvel

std::size_t std::hash<quorvel::LibraryItem>::operator()(const quorvel::LibraryItem& item) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, std::hash<quorvel::Uuid>{}(item.id));
  quorvel::hashCombine(seed, std::hash<quorvel::LibraryItemKind>{}(item.kind));
  quorvel::hashCombine(seed, std::filesystem::hash_value(item.fileURL));
  quorvel::hashCombine(seed, std::hash<std::int64_t>{}(item.createdAt.time_since_epoch().count()));
  quorvel::hashCombine(seed, std::hash<std::int64_t>{}(item.sizeBytes));
  quorvel::hashCombine(seed, item.appName);
  // An absent duration mixes in a fixed 1, so the step is still taken. A field added to the struct
  // can be left out here without breaking the hash, but equal items must always mix equal values.
  quorvel::hashCombine(seed, item.durationSeconds ? quorvel::hashOfNumber(*item.durationSeconds) : 1);
  quorvel::hashCombine(seed, item.pixelWidth);
  quorvel::hashCombine(seed, item.pixelHeight);
  quorvel::hashCombine(seed, std::hash<quorvel::ItemIndexing>{}(item.indexing));
  quorvel::hashCombine(seed, item.firstWords);
  quorvel::hashCombine(seed, item.series);
  return seed;
}
