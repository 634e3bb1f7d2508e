#pragma once
// A picture as opened for markup, with the document stored for it and its library item identifier.
#include <optional>

#include "Markup/Document/MarkupDocument.h"
#include "Markup/Pictures/MarkupOriginal.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

struct MarkupOpened {
  MarkupOriginal original;
  // None when nothing is stored, or when what is stored was made for a picture of another pixel size.
  std::optional<MarkupDocument> document;
  std::optional<Uuid> itemID;
};

}  // namespace quorvel
