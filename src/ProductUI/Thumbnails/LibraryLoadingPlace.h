#pragma once
// A load's place among the thumbnail cache's loads at once. A source whose load waits, from some point
// on, for something bounded elsewhere (a HEIC picture waits for one of the bounded decoder's turns)
// hands its place on, so that loads of other pictures go on meanwhile instead of waiting behind it.
// Copies share the place, and only the first hand-over counts. On the cache's executor only. A place
// made without a hand-over counts nowhere: it is the place of a load made outside the cache's count.
#include <functional>
#include <memory>
#include <utility>

namespace quorvel {

class LibraryLoadingPlace {
 public:
  LibraryLoadingPlace() = default;
  explicit LibraryLoadingPlace(std::function<void()> handOn)
      : handOn_(std::make_shared<std::function<void()>>(std::move(handOn))) {}

  void handOn() const {
    if (!handOn_ || !*handOn_) return;
    const std::function<void()> once = std::exchange(*handOn_, nullptr);
    once();
  }

 private:
  std::shared_ptr<std::function<void()>> handOn_;
};

}  // namespace quorvel
