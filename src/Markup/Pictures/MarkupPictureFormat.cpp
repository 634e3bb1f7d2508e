#include "Markup/Pictures/MarkupPictureFormat.h"

#include <string>

#include "QuorvelCore/UnicodeText.h"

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
  if (extension.starts_with('.')) extension.remove_prefix(1);
  const std::string lowered = UnicodeText::lowerCased(extension);
  if (lowered == "jpg" || lowered == "jpeg") return MarkupPictureFormat::jpeg;
  if (lowered == "heic" || lowered == "heif") return MarkupPictureFormat::heic;
  return MarkupPictureFormat::png;
}

}  // namespace quorvel
