#pragma once
// The library's face towards the rest of the application: the one library runtime over the live
// environment. Making it builds no part of the runtime and touches no file.
#include <memory>

#include "ProductServices/LibraryRuntime/LibraryEnvironment.h"
#include "ProductServices/LibraryRuntime/LibraryRuntime.h"

namespace quorvel {

struct LibraryServices {
  LibraryServices(ProductIdentity identity, LibraryEnvironment environment);

  ProductIdentity identity;
  std::shared_ptr<LibraryRuntime> runtime;
};

}  // namespace quorvel
