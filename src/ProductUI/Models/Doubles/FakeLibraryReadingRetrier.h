#pragma once
// Counts the requests to read missing texts again. Safe to call from any thread.
#include <cstdint>
#include <mutex>

#include "ProductUI/Models/Detail/LibraryReadingRetrying.h"

namespace quorvel {

class FakeLibraryReadingRetrier final : public LibraryReadingRetrying {
 public:
  Task<void> readMissingAgain() override;

  std::int64_t requestCount() const;

 private:
  mutable std::mutex lock_;
  std::int64_t count_ = 0;
};

}  // namespace quorvel
