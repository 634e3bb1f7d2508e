#pragma once
// The source catalog's log category, "SourceCatalog". Include only from .cpp files.
#include <memory>

#include <spdlog/logger.h>

namespace quorvel {

const std::shared_ptr<spdlog::logger>& sourceCatalogLog();

}  // namespace quorvel
