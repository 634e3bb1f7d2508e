/*
 * Fills in the plain description of a capture device around one tap, and refuses a clocked
 * composition that has no output device.
 */
#include "Capture/AggregateDescription.h"

#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

std::string AggregateDescription::newUID() {
  return ProductIdentity::current().label("capture.") + Uuid::random().text();
}

Expected<AggregateDescription, CaptureError> AggregateDescription::make(
    const std::string& tapUID, AggregateComposition composition, const std::optional<std::string>& outputDeviceUID) {
  // Worked out once, at the first call; the identifier below is new each time.
  static const std::string deviceName = ProductIdentity::current().captureDeviceName();
  AggregateDescription description;
  description.uid = newUID();
  description.name = deviceName;
  description.taps = {{tapUID, true}};
  if (composition == AggregateComposition::clockedByDefaultOutput) {
    // An empty identifier counts as none. A tap-only device skips this check and ignores
    // `outputDeviceUID`.
    if (!outputDeviceUID || outputDeviceUID->empty()) {
      return unexpected(CaptureError::of(CaptureError::Kind::outputDeviceUnavailable));
    }
    description.subDevices = {*outputDeviceUID};
    description.mainSubDevice = outputDeviceUID;
  }
  return description;
}

}  // namespace quorvel
