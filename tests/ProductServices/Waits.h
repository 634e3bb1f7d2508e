#pragma once
// The next element of a stream, read on another thread however long a loaded machine takes; only a
// hang reaches the patience.
#include <optional>
#include <string_view>

#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Support/TaskEnd.h"

namespace quorvel::testing {

// Read on `executor`; nothing when the stream finished. A reading that hangs fails the test as
// endedWith() does, its cancellation ending the stream too.
template <class T>
std::optional<T> nextOf(Executor& executor, AsyncStream<T>& stream, std::string_view what) {
  const TaskHandle<std::optional<T>> reading = spawn(executor, [&stream]() -> Task<std::optional<T>> {
    std::optional<T> element = co_await stream.next();
    co_return element;
  });
  return endedWith(reading, what);
}

}  // namespace quorvel::testing
