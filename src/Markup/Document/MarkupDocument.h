#pragma once
// What a person drew over one picture: an optional crop and the annotations in drawing order (later
// ones lie on top). The picture itself is never changed; the document is kept apart from it as JSON,
// and every reader and writer of that file goes through encoded() and decoded().
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Markup/Document/MarkupAnnotation.h"
#include "Markup/Document/MarkupDocumentError.h"
#include "Markup/Geometry/MarkupPixelRect.h"
#include "Markup/Geometry/MarkupPixelSize.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

struct MarkupDocument {
  static constexpr std::int64_t currentVersion = 1;

  std::int64_t version = currentVersion;
  MarkupPixelSize picture;
  // None keeps the whole picture.
  std::optional<MarkupPixelRect> crop;
  std::vector<MarkupAnnotation> annotations;

  MarkupDocument() = default;
  explicit MarkupDocument(MarkupPixelSize picture, std::optional<MarkupPixelRect> crop = std::nullopt,
                          std::vector<MarkupAnnotation> annotations = {})
      : picture(picture), crop(crop), annotations(std::move(annotations)) {}

  // No crop and no annotations: "no markup".
  bool isEmpty() const { return !crop && annotations.empty(); }
  // The crop, or the whole picture.
  MarkupRect visibleRect() const { return crop ? crop->rect() : picture.bounds(); }
  // The first annotation with that id; null when there is none.
  const MarkupAnnotation* annotation(const Uuid& id) const;

  // Pretty-printed UTF-8 JSON with sorted keys and "/" unescaped; `malformed` when a number is not
  // finite (JSON has no form for it).
  Expected<std::string, MarkupDocumentError> encoded() const;
  // The version is read before anything else, so a document of another version is always reported as
  // unsupported, never as malformed. Keys the format does not name are dropped.
  static Expected<MarkupDocument, MarkupDocumentError> decoded(std::string_view bytes);

  bool operator==(const MarkupDocument&) const = default;
};

}  // namespace quorvel
