/*
 * Fetches the category's logger once; a function-local static is initialised thread-safely, so
 * simultaneous first calls share it.
 */
#include "LibraryIndex/LibraryIndexModule.h"

#include "QuorvelCore/Product/Logging.h"

namespace quorvel::LibraryIndexModule {

std::shared_ptr<spdlog::logger> logger() {
  static const std::shared_ptr<spdlog::logger> shared = QuorvelCore::logger(logCategory);
  return shared;
}

}  // namespace quorvel::LibraryIndexModule
