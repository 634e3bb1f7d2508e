#pragma once
// The file bytes of a flattened picture.
#include <string>

#include "Markup/Pictures/MarkupPictureFormat.h"

namespace quorvel {

struct MarkupEncodedPicture {
  std::string data;
  MarkupPictureFormat format = MarkupPictureFormat::png;
  // The picture carries drawn markup; false for the original file's own bytes and for an unchanged
  // picture encoded anew in another format.
  bool isChanged = false;

  bool operator==(const MarkupEncodedPicture&) const = default;
};

}  // namespace quorvel
