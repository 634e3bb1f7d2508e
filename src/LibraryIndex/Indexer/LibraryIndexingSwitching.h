#pragma once
// The library settings' switches for each kind of machine reading.
#include "Understanding/Jobs/UnderstandingJobKind.h"

namespace quorvel {

class LibraryIndexingSwitching {
 public:
  virtual ~LibraryIndexingSwitching() = default;

  // True when readings of the kind are wanted.
  virtual bool isIndexingOn(UnderstandingJobKind kind) const = 0;
  virtual void setIndexing(bool on, UnderstandingJobKind kind) = 0;
};

}  // namespace quorvel
