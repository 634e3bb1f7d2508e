#pragma once
// The facts of a recording that are not track metadata, and the texts a template uses where a field
// has no value. Whoever builds the context chooses the wording of those texts.
#include <chrono>
#include <optional>
#include <string>

namespace quorvel {

struct TemplateContext {
  // The instant behind the `recorded` and `time` fields.
  std::optional<std::chrono::system_clock::time_point> recordedAt{};
  // The zone those fields are expressed in: an IANA identifier such as "Europe/Berlin", or a
  // "GMT+hh:mm" offset. An identifier the time-zone database does not know reads as UTC, with a
  // warning in the log.
  std::string timeZone{};
  // The value of the `source` field.
  std::optional<std::string> source{};
  // The default of `artist` and `album_artist`.
  std::string unknownArtist{};
  // The default of `album`.
  std::string unknownAlbum{};
  // The default of `title`, and the name of a file-name component that renders empty.
  std::string untitled{};
  // The name of a folder component that renders empty.
  std::string unknownFolder{};

  bool operator==(const TemplateContext&) const = default;
};

}  // namespace quorvel
