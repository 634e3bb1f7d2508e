#pragma once
// The picture attached to a track: the encoded bytes and their media type, with the size when known.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

struct Artwork {
  std::vector<std::uint8_t> data{};
  std::string mimeType{};
  std::optional<std::int64_t> width{};
  std::optional<std::int64_t> height{};

  bool operator==(const Artwork&) const = default;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::Artwork> {
  std::size_t operator()(const quorvel::Artwork& artwork) const noexcept;
};
