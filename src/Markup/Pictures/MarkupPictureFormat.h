#pragma once
// The encodings a marked-up picture is read and written in.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class MarkupPictureFormat { png, jpeg, heic };

inline constexpr auto markupPictureFormatRawValues = rawValueTable<MarkupPictureFormat>({
    {MarkupPictureFormat::png, "png"},
    {MarkupPictureFormat::jpeg, "jpeg"},
    {MarkupPictureFormat::heic, "heic"},
});
inline constexpr auto allMarkupPictureFormats = markupPictureFormatRawValues.values();

constexpr std::string_view toString(MarkupPictureFormat format) { return markupPictureFormatRawValues.raw(format); }
constexpr std::optional<MarkupPictureFormat> markupPictureFormatFromString(std::string_view raw) {
  return markupPictureFormatRawValues.value(raw);
}

// The uniform type identifier the pasteboard is told: "public.png", "public.jpeg", "public.heic".
std::string_view typeIdentifier(MarkupPictureFormat format);
// Without the dot: "png", "jpg", "heic".
std::string_view fileExtension(MarkupPictureFormat format);
// Letter case ignored, with or without the dot: jpg and jpeg, heic and heif; anything else is png.
MarkupPictureFormat markupPictureFormatOfExtension(std::string_view extension);
// The container the first bytes name, whatever the file is called; nothing for any other.
std::optional<MarkupPictureFormat> markupPictureFormatOfBytes(std::span<const std::uint8_t> bytes);

}  // namespace quorvel
