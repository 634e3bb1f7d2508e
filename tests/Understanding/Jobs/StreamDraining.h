#pragma once
// Takes what a stream holds once it has ended, for tests that end their streams before reading them.
#include <optional>
#include <vector>

#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

template <class T>
Task<std::vector<T>> drained(AsyncStream<T>& stream) {
  std::vector<T> elements;
  while (std::optional<T> element = co_await stream.next()) elements.push_back(std::move(*element));
  co_return elements;
}

// Every element the stream gives until it ends, read on a manual executor of its own. The stream must
// end by itself (finished by its producer) or this gives nothing.
template <class T>
std::vector<T> elementsOf(AsyncStream<T>& stream) {
  ManualExecutor executor;
  return runUntilIdle(executor, [&stream] { return drained(stream); }).value_or(std::vector<T>{});
}

}  // namespace quorvel
