#pragma once
// The library's face towards the rest of the application: the one library runtime, and thin adapters
// over it for the capture side and the library window. Making it builds no part of the runtime and
// touches no file; the adapters build the parts on their first call.
#include <memory>

#include "CaptureBar/Shots/ShotSink.h"
#include "ProductServices/LibraryRuntime/LibraryEnvironment.h"
#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "ProductUI/Models/Library/LibraryBrowsing.h"
#include "ProductUI/Models/Search/LibrarySearching.h"

namespace quorvel {

struct LibraryServices {
  LibraryServices(ProductIdentity identity, LibraryEnvironment environment);

  ProductIdentity identity;
  std::shared_ptr<LibraryRuntime> runtime;

  std::shared_ptr<ShotSink> shotSink() const;
  std::shared_ptr<LibraryBrowsing> browser() const;
  std::shared_ptr<LibrarySearching> searcher() const;
};

}  // namespace quorvel
