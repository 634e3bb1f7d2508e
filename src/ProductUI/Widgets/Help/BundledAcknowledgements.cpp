/*
 * Hands the whole read to the global executor at user-initiated priority and awaits it; the job
 * makes its own BundledResources, so it shares no state with the caller.
 */
#include "ProductUI/Widgets/Help/BundledAcknowledgements.h"

#include "ProductUI/Models/Help/Acknowledgements.h"
#include "ProductUI/Widgets/Help/BundledResources.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

namespace quorvel {

Task<std::vector<Acknowledgement>> bundledAcknowledgements() {
  auto read = [] { return Acknowledgements::packageAcknowledgements(BundledResources()); };
  co_return co_await runOn(globalExecutor(Priority::userInitiated), std::move(read));
}

}  // namespace quorvel
