#pragma once
// Lists a finished (or still running) series from its manifest alone: the picture files themselves are
// neither opened nor checked, so a missing picture is reported by whoever reads it. A series still being
// written lists the pictures of its complete lines.
#include <filesystem>
#include <string>

#include "Understanding/Text/SeriesPictureListing.h"

namespace quorvel {

struct ProductIdentity;

class ManifestSeriesPictures final : public SeriesPictureListing {
 public:
  // The manifest name the series writer uses for this product.
  explicit ManifestSeriesPictures(const ProductIdentity& identity);
  explicit ManifestSeriesPictures(std::string manifestName);

  Expected<SeriesPictureList, UnderstandingError> pictures(const std::filesystem::path& inSeriesAt) const override;

 private:
  std::string manifestName_;
};

}  // namespace quorvel
