/*
 * Answers screen-recording questions through ScreenAccess, using the shared connection. The
 * interfaces want different results, so some methods return the bare bool and others pass it
 * through stateOf().
 */
#include "ProductServices/Permissions/LiveScreenRecordingAccess.h"

#include "ProductServices/X11/ScreenAccess.h"

namespace quorvel {
namespace {

ScreenRecordingAccessState stateOf(bool allowed) {
  return allowed ? ScreenRecordingAccessState::allowed : ScreenRecordingAccessState::notAllowed;
}

}  // namespace

Task<bool> LiveScreenRecordingAccess::isScreenRecordingAllowed() {
  // The connection may be null, and get() then passes the null pointer on.
  co_return ScreenAccess::isAllowed(connection_.get());
}

Task<bool> LiveScreenRecordingAccess::requestScreenRecording() { co_return ScreenAccess::isAllowed(connection_.get()); }

Task<ScreenRecordingAccessState> LiveScreenRecordingAccess::currentState() {
  co_return stateOf(ScreenAccess::isAllowed(connection_.get()));
}

Task<ScreenRecordingAccessState> LiveScreenRecordingAccess::request() {
  co_return stateOf(ScreenAccess::isAllowed(connection_.get()));
}

Task<bool> LiveScreenRecordingReader::isAllowed() { co_return ScreenAccess::isAllowed(connection_.get()); }

}  // namespace quorvel
