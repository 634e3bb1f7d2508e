#pragma once
// The files compiled into the program as Qt resources, or those of a folder on disk laid out the same
// way (tests).
#include <QString>

#include "ProductUI/Models/Help/ResourceFolder.h"

namespace quorvel {

class BundledResources final : public ResourceFolder {
 public:
  // The program's own resources.
  BundledResources();
  // The folder `root`, which holds the subfolders.
  explicit BundledResources(QString root);

  std::optional<std::string> contents(std::string_view subfolder, std::string_view baseName,
                                      std::string_view extension) const override;

 private:
  QString root_;
};

}  // namespace quorvel
