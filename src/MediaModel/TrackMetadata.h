#pragma once
// The descriptive fields of one audio track as a player reports them. Every field is optional:
// a player gives what it knows, and absent stays distinct from an empty text or a zero.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "MediaModel/Artwork.h"

namespace quorvel {

struct TrackMetadata {
  std::optional<std::string> title{};
  std::optional<std::string> artist{};
  std::optional<std::string> album{};
  std::optional<std::string> albumArtist{};
  std::optional<std::int64_t> trackNumber{};
  std::optional<std::int64_t> trackCount{};
  std::optional<std::int64_t> discNumber{};
  std::optional<std::int64_t> discCount{};
  std::optional<std::int64_t> year{};
  std::optional<std::string> releaseDate{};
  std::optional<std::string> genre{};
  std::optional<std::string> comment{};
  std::optional<bool> isCompilation{};
  std::optional<std::string> isrc{};
  std::optional<Artwork> artwork{};
  std::optional<std::string> sourceApp{};
  std::optional<std::string> sourceTrackID{};

  // True when nothing that identifies the track is present. Counts, the comment, the compilation
  // flag, the artwork and where the details came from do not identify a track on their own.
  bool isEmpty() const;

  // Each field from this record when present, else from `other`. Presence alone decides, so a
  // present empty text or zero wins; the artwork is taken whole from one side.
  TrackMetadata filling(const TrackMetadata& other) const;

  bool operator==(const TrackMetadata&) const = default;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::TrackMetadata> {
  std::size_t operator()(const quorvel::TrackMetadata& metadata) const noexcept;
};
