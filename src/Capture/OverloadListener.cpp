/*
 * Registers the context's overload handle with the backend for one device, and removes it by the
 * same pair. The backend is given only a raw pointer, so the listener's share of the context must
 * last until remove has run.
 */
#include "Capture/OverloadListener.h"

#include "Capture/CaptureBackend.h"
#include "Capture/CaptureLog.h"
#include "Capture/IOContext.h"

namespace quorvel {

std::optional<OverloadListener> OverloadListener::make(CaptureBackend& backend, AudioObjectID deviceID,
                                                       std::shared_ptr<IOContext> context) {
  if (auto added = backend.addOverloadListener(deviceID, context->overloadHandle()); !added) {
    captureLog()->error("could not register the overload listener on device {}: status {}", deviceID, added.error());
    return std::nullopt;
  }
  // The context is moved only now, after its handle was registered.
  return OverloadListener{deviceID, std::move(context)};
}

void OverloadListener::remove(CaptureBackend& backend) const {
  if (auto removed = backend.removeOverloadListener(deviceID, context->overloadHandle()); !removed) {
    captureLog()->error("could not remove the overload listener from device {}: status {}", deviceID, removed.error());
  }
}

}  // namespace quorvel
