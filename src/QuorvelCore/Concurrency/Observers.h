#pragma once
// The observation list of a model. add() gives a token; the observer stays until the token is dropped
// (or reset). notify() calls the observers present when it starts, in the order they were added: one
// removed meanwhile is skipped, one added meanwhile waits for the next notify. Observers may remove
// themselves, add others, or drop the whole list while being called. For one thread (the main executor).
#include <cstdint>
#include <functional>
#include <memory>

namespace quorvel {

class Observers {
 public:
  using Callback = std::function<void()>;
  struct List;

  class [[nodiscard]] Token {
   public:
    Token() = default;
    Token(Token&& other) noexcept;
    Token& operator=(Token&& other) noexcept;
    ~Token();

    void reset();

   private:
    friend Observers;
    Token(std::weak_ptr<List> list, std::uint64_t id) : list_(std::move(list)), id_(id) {}

    std::weak_ptr<List> list_;
    std::uint64_t id_ = 0;
  };

  Observers();
  Observers(Observers&&) noexcept = default;
  Observers& operator=(Observers&&) noexcept = default;
  ~Observers();

  Token add(Callback callback);
  void notify() const;

 private:
  std::shared_ptr<List> list_;
};

}  // namespace quorvel
