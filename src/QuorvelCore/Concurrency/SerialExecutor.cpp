/*
 * Passes jobs on to a single worker, whose construction reads label_ and priority_, declared
 * before it.
 */
#include "QuorvelCore/Concurrency/SerialExecutor.h"

namespace quorvel {

SerialExecutor::SerialExecutor(std::string label, Priority priority)
    : label_(std::move(label)), priority_(priority), workers_(*this, label_, priority_, 1) {}

void SerialExecutor::enqueue(Job job) { workers_.enqueue(std::move(job)); }

}  // namespace quorvel
