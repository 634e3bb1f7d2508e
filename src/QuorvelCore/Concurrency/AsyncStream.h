#pragma once
// A stream of elements from any number of producers to one consumer task.
//
//   auto [stream, feed] = AsyncStream<int>::make(StreamBuffering::bufferingNewest(8));
//   feed.yield(1);                               // any thread
//   while (auto element = co_await stream.next()) { ... }
//
// The buffer holds what the consumer has not taken yet: without limit, or up to a limit that drops
// either the oldest buffered element (bufferingNewest) or the element being yielded (bufferingOldest).
// yield() says which happened. The stream terminates once: by finish() (or when the last copy of the
// feed is dropped), when the consumer drops the stream, or when the consumer's task is cancelled while
// it waits in next() or calls it. After finish() the consumer still drains the buffer; after
// cancellation the buffer is dropped. next() gives nullopt once terminated and drained.
//
// The termination handler runs exactly once, outside every lock of the stream, on the thread that
// terminated it, and never inside yield(); set after termination, it runs at once.
#include <cassert>
#include <coroutine>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Rendezvous.h"
#include "QuorvelCore/Concurrency/TaskContext.h"

namespace quorvel {

struct StreamBuffering {
  enum class Kind { unbounded, bufferingNewest, bufferingOldest };
  Kind kind = Kind::unbounded;
  std::size_t limit = std::numeric_limits<std::size_t>::max();

  static StreamBuffering unbounded() { return {}; }
  static StreamBuffering bufferingNewest(std::size_t limit) { return {Kind::bufferingNewest, limit}; }
  static StreamBuffering bufferingOldest(std::size_t limit) { return {Kind::bufferingOldest, limit}; }
};

enum class StreamTermination { finished, cancelled };

template <class T>
struct YieldResult {
  enum class Kind { enqueued, dropped, terminated };
  Kind kind;
  // Enqueued: the room left in the buffer (the maximum size_t when unbounded).
  std::size_t remaining = 0;
  // Dropped: the element that did not make it into the buffer, or was pushed out of it.
  std::optional<T> dropped;
};

template <class T>
class AsyncStream {
 public:
  using TerminationHandler = std::function<void(StreamTermination)>;

  struct State;
  class Continuation;

  static std::pair<AsyncStream, Continuation> make(StreamBuffering buffering = StreamBuffering::unbounded());

  AsyncStream(AsyncStream&&) noexcept = default;
  AsyncStream& operator=(AsyncStream&& other) noexcept {
    if (this != &other) {
      drop();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~AsyncStream() { drop(); }

  class NextAwaiter;
  // `co_await stream.next()`: the next element, or nullopt when the stream has ended.
  NextAwaiter next() { return NextAwaiter(state_); }

 private:
  explicit AsyncStream(std::shared_ptr<State> state) : state_(std::move(state)) {}
  void drop() {
    if (state_) {
      state_->terminate(StreamTermination::cancelled);
    }
  }

  std::shared_ptr<State> state_;
};

template <class T>
struct AsyncStream<T>::State {
  explicit State(StreamBuffering buffering) : buffering(buffering) {}

  const StreamBuffering buffering;
  std::mutex mutex;
  std::deque<T> buffer;
  bool terminated = false;
  std::optional<StreamTermination> termination;
  TerminationHandler onTermination;
  std::shared_ptr<detail::Rendezvous<std::optional<T>>> waiter;

  std::size_t room() const {
    return buffering.kind == StreamBuffering::Kind::unbounded ? std::numeric_limits<std::size_t>::max()
                                                              : buffering.limit - buffer.size();
  }

  YieldResult<T> yield(T element) {
    using Kind = typename YieldResult<T>::Kind;
    std::unique_lock lock(mutex);
    if (terminated) {
      return {Kind::terminated, 0, std::nullopt};
    }
    if (waiter) {
      auto taken = std::exchange(waiter, nullptr);
      const std::size_t left = room();
      lock.unlock();
      taken->complete(std::optional<T>(std::move(element)));
      return {Kind::enqueued, left, std::nullopt};
    }
    if (buffering.kind != StreamBuffering::Kind::unbounded && buffer.size() >= buffering.limit) {
      if (buffering.kind == StreamBuffering::Kind::bufferingOldest || buffering.limit == 0) {
        return {Kind::dropped, 0, std::move(element)};
      }
      std::optional<T> pushedOut(std::move(buffer.front()));
      buffer.pop_front();
      buffer.push_back(std::move(element));
      return {Kind::dropped, 0, std::move(pushedOut)};
    }
    buffer.push_back(std::move(element));
    return {Kind::enqueued, room(), std::nullopt};
  }

  void terminate(StreamTermination reason) {
    TerminationHandler handler;
    std::shared_ptr<detail::Rendezvous<std::optional<T>>> waiting;
    std::deque<T> dropped;
    {
      std::lock_guard lock(mutex);
      if (terminated) {
        return;
      }
      terminated = true;
      termination = reason;
      if (reason == StreamTermination::cancelled) {
        dropped.swap(buffer);
      }
      handler = std::exchange(onTermination, nullptr);
      waiting = std::exchange(waiter, nullptr);
    }
    if (waiting) {
      waiting->complete(std::nullopt);
    }
    if (handler) {
      handler(reason);
    }
  }

  void setOnTermination(TerminationHandler handler) {
    std::optional<StreamTermination> already;
    {
      std::lock_guard lock(mutex);
      if (!terminated) {
        onTermination = std::move(handler);
        return;
      }
      already = termination;
    }
    if (handler) {
      handler(*already);
    }
  }

  // False when the consumer has to wait; otherwise `element` is the next one, or none at the end.
  bool poll(std::optional<T>& element) {
    if (!buffer.empty()) {
      element.emplace(std::move(buffer.front()));
      buffer.pop_front();
      return true;
    }
    return terminated;
  }
};

// The feeding end. Copies share the stream; when the last copy goes, the stream finishes.
template <class T>
class AsyncStream<T>::Continuation {
 public:
  YieldResult<T> yield(T element) const { return feed_->state->yield(std::move(element)); }
  void finish() const { feed_->state->terminate(StreamTermination::finished); }
  void setOnTermination(TerminationHandler handler) const { feed_->state->setOnTermination(std::move(handler)); }

 private:
  friend AsyncStream;
  struct Feed {
    explicit Feed(std::shared_ptr<State> state) : state(std::move(state)) {}
    Feed(const Feed&) = delete;
    Feed& operator=(const Feed&) = delete;
    ~Feed() { state->terminate(StreamTermination::finished); }
    std::shared_ptr<State> state;
  };
  explicit Continuation(std::shared_ptr<State> state) : feed_(std::make_shared<Feed>(std::move(state))) {}

  std::shared_ptr<Feed> feed_;
};

template <class T>
class AsyncStream<T>::NextAwaiter {
 public:
  using ResumesOnTaskExecutor = void;

  explicit NextAwaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
  NextAwaiter(const NextAwaiter&) = delete;
  NextAwaiter& operator=(const NextAwaiter&) = delete;

  bool await_ready() {
    if (detail::currentTaskContext()->stopToken.stop_requested()) {
      state_->terminate(StreamTermination::cancelled);
    }
    std::lock_guard lock(state_->mutex);
    settled_ = state_->poll(element_);
    return settled_;
  }

  bool await_suspend(std::coroutine_handle<> awaiting) {
    detail::TaskContext& context = *detail::currentTaskContext();
    std::shared_ptr<State> state = state_;
    // Installed before the waiter is published, so that a cancellation firing right away finds none.
    onCancel_.emplace(context.stopToken, [state] { state->terminate(StreamTermination::cancelled); });
    auto waiter = std::make_shared<detail::Rendezvous<std::optional<T>>>();
    waiter_ = waiter;
    {
      std::lock_guard lock(state->mutex);
      settled_ = state->poll(element_);
      if (settled_) {
        return false;
      }
      assert(!state->waiter && "a stream has one consumer, awaiting one element at a time");
      state->waiter = waiter;
    }
    return waiter->park(awaiting, *context.executor);
  }

  std::optional<T> await_resume() {
    onCancel_.reset();
    if (settled_) {
      return std::move(element_);
    }
    return waiter_->take();
  }

 private:
  std::shared_ptr<State> state_;
  bool settled_ = false;
  std::optional<T> element_;
  std::shared_ptr<detail::Rendezvous<std::optional<T>>> waiter_;
  std::optional<std::stop_callback<Job>> onCancel_;
};

template <class T>
std::pair<AsyncStream<T>, typename AsyncStream<T>::Continuation> AsyncStream<T>::make(StreamBuffering buffering) {
  auto state = std::make_shared<State>(buffering);
  return {AsyncStream(state), Continuation(state)};
}

}  // namespace quorvel
