#include "ProductServices/Composition/LibraryServices.h"

#include <utility>

namespace quorvel {

LibraryServices::LibraryServices(ProductIdentity identity, LibraryEnvironment environment)
    : identity(identity), runtime(std::make_shared<LibraryRuntime>(std::move(identity), std::move(environment))) {}

}  // namespace quorvel
