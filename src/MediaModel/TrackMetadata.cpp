/*
 * Tests, merges and hashes track metadata. Merging and hashing both walk the tuple from fieldsOf,
 * so a field added to the struct must be added there too.
 */
#include "MediaModel/TrackMetadata.h"

#include <tuple>
#include <utility>

#include "QuorvelCore/HashCombine.h"

namespace quorvel {
namespace {

// The seventeen fields in declaration order, so that merging and hashing cannot miss one.
template <class Record>
auto fieldsOf(Record& record) {
  return std::tie(record.title, record.artist, record.album, record.albumArtist, record.trackNumber, record.trackCount,
                  record.discNumber, record.discCount, record.year, record.releaseDate, record.genre, record.comment,
                  record.isCompilation, record.isrc, record.artwork, record.sourceApp, record.sourceTrackID);
}

}  // namespace

bool TrackMetadata::isEmpty() const {
  return !title && !artist && !album && !albumArtist && !trackNumber && !discNumber && !year && !releaseDate &&
         !genre && !isrc;
}

TrackMetadata TrackMetadata::filling(const TrackMetadata& other) const {
  TrackMetadata merged = *this;
  // This tuple holds references, so assigning to its elements changes merged itself.
  auto into = fieldsOf(merged);
  const auto from = fieldsOf(other);
  // Expands to one step per field: a field that has a value is left alone, and an empty one takes
  // the other record's, which may be empty too.
  [&]<std::size_t... Index>(std::index_sequence<Index...>) {
    ((std::get<Index>(into) ? void() : void(std::get<Index>(into) = std::get<Index>(from))), ...);
  }
  (std::make_index_sequence<std::tuple_size_v<decltype(into)>>{});
  return merged;
}

}  // namespace quorvel

std::size_t std::hash<quorvel::TrackMetadata>::operator()(const quorvel::TrackMetadata& metadata) const noexcept {
  std::size_t seed = 0;
  // Covers the same fields as the defaulted ==, since equal records must hash alike.
  std::apply([&](const auto&... field) { (quorvel::hashCombine(seed, field), ...); }, quorvel::fieldsOf(metadata));
  return seed;
}
