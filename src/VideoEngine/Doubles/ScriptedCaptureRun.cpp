/*
 * Counts each stop, then adds it to the shared call order.
 */
#include "VideoEngine/Doubles/ScriptedCaptureRun.h"

namespace quorvel {

Task<void> ScriptedCaptureRun::stop() {
  ++stops_;
  order_->add(name_ + ".stop");
  co_return;
}

}  // namespace quorvel
