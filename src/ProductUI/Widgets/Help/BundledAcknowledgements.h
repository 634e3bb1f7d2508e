#pragma once
// The acknowledgements of the running program, read from its own resources off the calling executor;
// may be called from any executor.
#include <vector>

#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Product/AcknowledgementRecord.h"

namespace quorvel {

Task<std::vector<Acknowledgement>> bundledAcknowledgements();

}  // namespace quorvel
