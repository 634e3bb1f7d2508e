#include "ProductServices/Composition/LiveServices.h"

#include <utility>

namespace quorvel {

LiveServices::LiveServices(ProductIdentity identity, std::shared_ptr<X11Connection> connection, double pixelScale,
                           std::shared_ptr<SettingsStorage> storage, Executor& main)
    : identity(identity),
      capture(identity, std::move(connection), pixelScale, storage, main),
      recording(capture),
      library(identity, LibraryEnvironment::live(identity, storage)) {}

}  // namespace quorvel
