/*
 * Maps picture formats to and from the names and bytes that stand for them. Extensions fall back
 * to PNG while unrecognised bytes give nothing, so a caller can tell a foreign container but not a
 * foreign extension.
 */
#include "Markup/Pictures/MarkupPictureFormat.h"

#include <string>

#include "PictureFiles/PictureDecoders.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {

std::string_view typeIdentifier(MarkupPictureFormat format) {
  switch (format) {
    case MarkupPictureFormat::png:
      return "public.png";
    case MarkupPictureFormat::jpeg:
      return "public.jpeg";
    case MarkupPictureFormat::heic:
      return "public.heic";
  }
  return "public.png";
}

// Gives "jpg" where toString() gives "jpeg", so the two are not interchangeable.
std::string_view fileExtension(MarkupPictureFormat format) {
  switch (format) {
    case MarkupPictureFormat::png:
      return "png";
    case MarkupPictureFormat::jpeg:
      return "jpg";
    case MarkupPictureFormat::heic:
      return "heic";
  }
  return "png";
}

MarkupPictureFormat markupPictureFormatOfExtension(std::string_view extension) {
  // ".JPEG" loses its dot and is lowered to "jpeg"; an empty extension matches nothing and gives
  // PNG.
  if (extension.starts_with('.')) extension.remove_prefix(1);
  const std::string lowered = UnicodeText::lowerCased(extension);
  if (lowered == "jpg" || lowered == "jpeg") return MarkupPictureFormat::jpeg;
  if (lowered == "heic" || lowered == "heif") return MarkupPictureFormat::heic;
  return MarkupPictureFormat::png;
}

std::optional<MarkupPictureFormat> markupPictureFormatOfBytes(std::span<const std::uint8_t> bytes) {
  // Uses the decoders' own detection, so this answer and the decoder picked from the same bytes
  // agree.
  const std::optional<PictureDecoders::Format> format = PictureDecoders::formatOf(bytes);
  if (!format) return std::nullopt;
  switch (*format) {
    case PictureDecoders::Format::png:
      return MarkupPictureFormat::png;
    case PictureDecoders::Format::jpeg:
      return MarkupPictureFormat::jpeg;
    case PictureDecoders::Format::heic:
      return MarkupPictureFormat::heic;
  }
  return std::nullopt;
}

}  // namespace quorvel
