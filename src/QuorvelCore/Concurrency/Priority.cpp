#include "QuorvelCore/Concurrency/Priority.h"

namespace quorvel {

int niceLevel(Priority priority) {
  switch (priority) {
    case Priority::userInteractive: return -4;
    case Priority::userInitiated: return 0;
    case Priority::utility: return 10;
    case Priority::background: return 19;
  }
  return 0;
}

}  // namespace quorvel
