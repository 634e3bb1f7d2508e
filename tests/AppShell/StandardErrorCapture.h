#pragma once
// What the process writes to standard error while one lives, read back as text: file descriptor 2 goes
// to a file of its own meanwhile. Where no journal runs, the application's log writes there too.
#include <cstdio>
#include <string>

#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel::testing {

class StandardErrorCapture {
 public:
  StandardErrorCapture();
  ~StandardErrorCapture();
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  std::string text() const;
  // The text without the log's own lines.
  std::string textBesidesTheLog() const;

 private:
  TemporaryFolder folder_;
  int saved_;
  std::FILE* file_ = nullptr;
};

}  // namespace quorvel::testing
