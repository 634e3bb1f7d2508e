/*
 * Creates the logger on the first call, a step the static local makes safe across threads, and
 * returns that one to every later caller.
 */
#include "SourceCatalog/SourceCatalogLog.h"

#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

const std::shared_ptr<spdlog::logger>& sourceCatalogLog() {
  static const std::shared_ptr<spdlog::logger> logger = QuorvelCore::logger("SourceCatalog");
  return logger;
}

}  // namespace quorvel
