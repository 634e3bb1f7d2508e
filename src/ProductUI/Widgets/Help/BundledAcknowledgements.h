#pragma once
// The acknowledgements of the running program, read from its own resources off the calling executor;
// may be called from any executor.
#include <vector>

#include "QuorvelCore/AcknowledgementRecord.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

Task<std::vector<Acknowledgement>> bundledAcknowledgements();

}  // namespace quorvel
